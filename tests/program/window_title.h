/* A top-level window's title as the window manager reads it: _NET_WM_NAME (UTF-8), else WM_NAME.
   Shared by the X helpers of the whole-program tests. */
#ifndef SETTINGS_TESTS_WINDOW_TITLE_H
#define SETTINGS_TESTS_WINDOW_TITLE_H

#include <X11/Xlib.h>
#include <stdio.h>

static int title_of(Display* dpy, Window w, char* out, size_t size)
{
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    out[0] = 0;
    if (XGetWindowProperty(dpy, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        snprintf(out, size, "%s", (char*)data);
        XFree(data);
        return 1;
    }
    char* name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        snprintf(out, size, "%s", name);
        XFree(name);
        return 1;
    }
    return 0;
}

#endif
