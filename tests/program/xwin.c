/* A small X client for the whole-program tests: finds top-level windows by
 * their exact title and asks one to close the way a window manager's close
 * box does (WM_DELETE_WINDOW), which xdotool cannot do without a window manager.
 *   xwin list
 *   xwin wait  <title> <milliseconds>   exit 0 once a viewable window has the title
 *   xwin gone  <title> <milliseconds>   exit 0 once no viewable window has it
 *   xwin close <title>
 *   xwin id    <title>                  prints the window id
 *   xwin menu  <milliseconds>           exit 0 once a menu's window is viewable
 *   xwin maximize <title> 0|1           asks the window manager to restore or maximise it
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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

static int viewable(Display* dpy, Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

/* Depth-first search under w; a window manager may wrap clients in frames. */
static Window find(Display* dpy, Window w, const char* title, int list, int depth)
{
    char name[1024];
    if (title_of(dpy, w, name, sizeof name) && name[0]) {
        if (list && viewable(dpy, w)) printf("0x%lx %s\n", (unsigned long)w, name);
        if (title && strcmp(name, title) == 0 && viewable(dpy, w)) return w;
    }
    if (depth > 3) return 0;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = find(dpy, children[i], title, list, depth + 1);
    if (children) XFree(children);
    return found;
}

static int is_menu(Display* dpy, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), 0, 16, False, XA_ATOM, &type,
                           &format, &count, &after, &data)
            != Success
        || !data)
        return 0;
    const Atom popup = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    const Atom dropdown = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False);
    int menu = 0;
    for (unsigned long i = 0; i < count; ++i) menu |= ((Atom*)data)[i] == popup || ((Atom*)data)[i] == dropdown;
    XFree(data);
    return menu;
}

static int menu_shown(Display* dpy, Window w, int depth)
{
    if (is_menu(dpy, w) && viewable(dpy, w)) return 1;
    if (depth > 3) return 0;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return 0;
    int found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) found = menu_shown(dpy, children[i], depth + 1);
    if (children) XFree(children);
    return found;
}

/* Windows come and go while the tree is walked (menus, tooltips): a request about one that is
   already gone fails, and the walk goes on. Xlib's default handler would end the program. */
static int ignore_vanished_window(Display* dpy, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char text[256];
    XGetErrorText(dpy, error->error_code, text, sizeof text);
    fprintf(stderr, "xwin: X error: %s\n", text);
    exit(3);
}

static long now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

/* Sends a 32-bit client message about window w to the window `to`. */
static void send_message(Display* dpy, Window to, Window w, long mask, const char* type, long l0, long l1, long l2,
                         long l3)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    XSendEvent(dpy, to, False, mask, &ev);
    XFlush(dpy);
}

static int run(Display* dpy, int argc, char** argv)
{
    Window root = DefaultRootWindow(dpy);
    const char* cmd = argv[1];
    if (strcmp(cmd, "list") == 0) {
        find(dpy, root, NULL, 1, 0);
        return 0;
    }
    if (argc < 3) return 2;
    if (strcmp(cmd, "menu") == 0) {
        const long deadline = now_ms() + atol(argv[2]);
        do {
            if (menu_shown(dpy, root, 0)) return 0;
            usleep(20000);
        } while (now_ms() < deadline);
        fprintf(stderr, "xwin: timed out waiting for a menu\n");
        return 1;
    }
    const char* title = argv[2];
    if (strcmp(cmd, "wait") == 0 || strcmp(cmd, "gone") == 0) {
        const int want = strcmp(cmd, "wait") == 0;
        const long deadline = now_ms() + (argc > 3 ? atol(argv[3]) : 10000);
        do {
            if ((find(dpy, root, title, 0, 0) != 0) == want) return 0;
            usleep(50000);
        } while (now_ms() < deadline);
        fprintf(stderr, "xwin: timed out waiting for \"%s\" to %s\n", title, want ? "appear" : "go");
        return 1;
    }
    Window w = find(dpy, root, title, 0, 0);
    if (!w) {
        fprintf(stderr, "xwin: no window \"%s\"\n", title);
        return 1;
    }
    if (strcmp(cmd, "id") == 0) {
        printf("%lu\n", (unsigned long)w);
        return 0;
    }
    if (strcmp(cmd, "close") == 0) {
        send_message(dpy, w, w, NoEventMask, "WM_PROTOCOLS", (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False),
                     CurrentTime, 0, 0);
        return 0;
    }
    if (strcmp(cmd, "maximize") == 0 && argc > 3) {
        /* _NET_WM_STATE_ADD (1) or _REMOVE (0) of both maximised states, asked by an application (1). */
        send_message(dpy, root, w, SubstructureRedirectMask | SubstructureNotifyMask, "_NET_WM_STATE",
                     atoi(argv[3]) ? 1 : 0, (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                     (long)XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False), 1);
        return 0;
    }
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: xwin list | wait TITLE MS | gone TITLE MS | close TITLE | id TITLE | menu MS\n"
                        "       xwin maximize TITLE 0|1\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwin: cannot open display\n");
        return 2;
    }
    /* Closing flushes what is still queued and frees the connection, which the
       leak checker of a sanitizer build would otherwise report. */
    XSetErrorHandler(ignore_vanished_window);
    const int code = run(dpy, argc, argv);
    XCloseDisplay(dpy);
    return code;
}
