/* A small X client for the whole-program tests: finds top-level windows by
 * their exact title and asks one to close the way a window manager's close
 * box does (WM_DELETE_WINDOW), which xdotool cannot do without a window manager.
 *   xwin list
 *   xwin wait  <title> <milliseconds>   exit 0 once a viewable window has the title
 *   xwin gone  <title> <milliseconds>   exit 0 once no viewable window has it
 *   xwin close <title>
 *   xwin id    <title>                  prints the window id
 *   xwin popup   <pid> <milliseconds>   exit 0 once a popup of the process (a menu, a drop-down
 *                                       list: a viewable override-redirect window) is shown
 *   xwin nopopup <pid> <milliseconds>   exit 0 once none is
 *   xwin ping  <title>                  exit 0 once the window's program has handled every event
 *                                       sent to it before (it answers _NET_WM_PING twice)
 *   xwin maximize <title> 0|1           asks the window manager to restore or maximise it
 *   xwin wmsync                         exit 0 once the window manager has handled every request
 *                                       that reached the server before (it answers a request for
 *                                       a frame's extents)
 *   xwin icons <title>                  prints the sizes of the window's icons (_NET_WM_ICON), as WxH
 *   xwin places <title> <milliseconds>  waits for the window to show, then prints every place on the
 *                                       screen its client area takes for that long, as X,Y, each once
 */
#include "window_title.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* _NET_WM_ICON holds the icons one after another: width, height, then width x height pixels. */
static int print_icon_sizes(Display* dpy, Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1L << 24, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data)
            != Success
        || !data) {
        fprintf(stderr, "xwin: the window has no icon\n");
        return 1;
    }
    const long* values = (const long*)data; /* Xlib hands 32-bit items over as longs */
    for (unsigned long i = 0; i + 1 < count;) {
        const unsigned long width = (unsigned long)values[i], height = (unsigned long)values[i + 1];
        printf("%s%lux%lu", i ? " " : "", width, height);
        i += 2 + width * height;
    }
    printf("\n");
    XFree(data);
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

static long cardinal(Display* dpy, Window w, const char* property)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long value = -1;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, property, False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data)
            == Success
        && data && count == 1)
        value = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return value;
}

/* A menu's window has no title and, shown a second time, not always its menu type either (Qt
   leaves only _NET_WM_WINDOW_TYPE_NORMAL then): what marks it is that it is override-redirect. The
   process id tells it from the window manager's own override-redirect windows. */
static int popup_shown(Display* dpy, long pid)
{
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return 0;
    int found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes attrs;
        found = XGetWindowAttributes(dpy, children[i], &attrs) && attrs.override_redirect
                && attrs.map_state == IsViewable && cardinal(dpy, children[i], "_NET_WM_PID") == pid;
    }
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

/* Sends _NET_WM_PING to w and waits up to 5 s for its program's answer, which it sends to the root
   window once it has read the ping, and so every event that came before it. Qt answers while it
   reads its X events, before it hands them on: only an answer to a second ping shows that the
   events which came before the first have reached the program's windows. */
static int ping(Display* dpy, Window w)
{
    static long stamp = 1;
    const Window root = DefaultRootWindow(dpy);
    const Atom ping_atom = XInternAtom(dpy, "_NET_WM_PING", False);
    XSelectInput(dpy, root, StructureNotifyMask); /* where Qt sends its answer */
    send_message(dpy, w, w, NoEventMask, "WM_PROTOCOLS", (long)ping_atom, ++stamp, (long)w, 0);
    const long deadline = now_ms() + 5000;
    while (now_ms() < deadline) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == ClientMessage && (Atom)ev.xclient.data.l[0] == ping_atom && ev.xclient.data.l[1] == stamp
                && (Window)ev.xclient.data.l[2] == w)
                return 1;
        }
        usleep(5000);
    }
    fprintf(stderr, "xwin: no answer to a ping\n");
    return 0;
}

/* The places a window's client area takes on the screen from its first showing on: polled every
   millisecond, since a window that is placed again moves within a few round trips of its mapping. */
static int print_places(Display* dpy, const char* title, long watch_ms)
{
    const Window root = DefaultRootWindow(dpy);
    Window w = 0;
    const long appear_deadline = now_ms() + 10000;
    while (!(w = find(dpy, root, title, 0, 0))) {
        if (now_ms() > appear_deadline) {
            fprintf(stderr, "xwin: \"%s\" did not show\n", title);
            return 1;
        }
        usleep(1000);
    }
    int last_x = 0, last_y = 0, printed = 0;
    const long deadline = now_ms() + watch_ms;
    while (now_ms() < deadline) {
        int x, y;
        Window child;
        if (viewable(dpy, w) && XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child)
            && (!printed || x != last_x || y != last_y)) {
            printf("%d,%d\n", x, y);
            fflush(stdout);
            last_x = x;
            last_y = y;
            printed = 1;
        }
        usleep(1000);
    }
    return 0;
}

/* Returns once the window manager has handled every request that reached the server before: it
   answers a request for the frame of a window of this client's own, and a manager handles what it is
   asked in the server's order. */
static int wm_sync(Display* dpy)
{
    const Window root = DefaultRootWindow(dpy);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    const Window w = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, w, PropertyChangeMask);
    send_message(dpy, root, w, SubstructureNotifyMask | SubstructureRedirectMask, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0,
                 0);
    int answered = 0;
    const long deadline = now_ms() + 5000;
    while (!answered && now_ms() < deadline) {
        while (XPending(dpy) && !answered) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            answered = ev.type == PropertyNotify && ev.xproperty.window == w && ev.xproperty.atom == extents;
        }
        if (!answered) usleep(2000);
    }
    XDestroyWindow(dpy, w);
    if (!answered) fprintf(stderr, "xwin: the window manager did not answer\n");
    return answered;
}

static int run(Display* dpy, int argc, char** argv)
{
    Window root = DefaultRootWindow(dpy);
    const char* cmd = argv[1];
    if (strcmp(cmd, "list") == 0) {
        find(dpy, root, NULL, 1, 0);
        return 0;
    }
    if (strcmp(cmd, "wmsync") == 0) return wm_sync(dpy) ? 0 : 1;
    if (argc < 3) return 2;
    if ((strcmp(cmd, "popup") == 0 || strcmp(cmd, "nopopup") == 0) && argc > 3) {
        const int want = strcmp(cmd, "popup") == 0;
        const long deadline = now_ms() + atol(argv[3]);
        do {
            if (popup_shown(dpy, atol(argv[2])) == want) return 0;
            usleep(20000);
        } while (now_ms() < deadline);
        fprintf(stderr, "xwin: timed out waiting for a popup to %s\n", want ? "show" : "go");
        return 1;
    }
    const char* title = argv[2];
    if (strcmp(cmd, "wait") == 0 || strcmp(cmd, "gone") == 0) {
        const int want = strcmp(cmd, "wait") == 0;
        const long deadline = now_ms() + (argc > 3 ? atol(argv[3]) : 10000);
        // Looks once more at the deadline itself: a short limit is a bound on the program, not on
        // how often this looks.
        for (;;) {
            if ((find(dpy, root, title, 0, 0) != 0) == want) return 0;
            const long left = deadline - now_ms();
            if (left < 0) break;
            usleep((useconds_t)(left < 20 ? left : 20) * 1000);
        }
        fprintf(stderr, "xwin: timed out waiting for \"%s\" to %s\n", title, want ? "appear" : "go");
        return 1;
    }
    if (strcmp(cmd, "places") == 0 && argc > 3) return print_places(dpy, title, atol(argv[3]));
    Window w = find(dpy, root, title, 0, 0);
    if (!w) {
        fprintf(stderr, "xwin: no window \"%s\"\n", title);
        return 1;
    }
    if (strcmp(cmd, "id") == 0) {
        printf("%lu\n", (unsigned long)w);
        return 0;
    }
    if (strcmp(cmd, "ping") == 0) return ping(dpy, w) && ping(dpy, w) ? 0 : 1;
    if (strcmp(cmd, "close") == 0) {
        send_message(dpy, w, w, NoEventMask, "WM_PROTOCOLS", (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False),
                     CurrentTime, 0, 0);
        return 0;
    }
    if (strcmp(cmd, "icons") == 0) return print_icon_sizes(dpy, w);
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
        fprintf(stderr,
                "usage: xwin list | wait TITLE MS | gone TITLE MS | close TITLE | id TITLE | ping TITLE\n"
                "       xwin popup PID MS | nopopup PID MS | maximize TITLE 0|1 | icons TITLE | places TITLE MS\n"
                "       xwin wmsync\n");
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
