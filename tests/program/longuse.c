/* Long use of the running Settings program, driven from outside as a person would: random
 * hovers, clicks, keys, menus and window-manager requests on its windows, from a fixed seed,
 * with the program's resident memory read at fixed points.
 *   longuse <pid> <actions> <seed> [<sample every N actions> [<rest after each, ms>]]
 * A pid of 0 takes the main window's _NET_WM_PID (the program may run under a profiler's
 * launcher). Prints "actions <n> rss_kib <kib>" at the start and after every N actions, and at
 * the end the counts of the actions by kind and the titles of the windows that were seen. Each action waits until the program has handled it (a _NET_WM_PING
 * answered by the main window), so the rate follows the program, not a clock.
 * Exit code 0 when all actions ran and the program still answers, 1 when it stopped answering
 * or went away, 2 on bad arguments or no display.
 */
#include "window_title.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define MAIN_TITLE "Setup"
#define BOARD_W 662
#define BOARD_H 261
#define MENU_BAR_H 24
#define MAX_WINDOWS 64

/* The board's circles: their middles on the board (left + 8, top + 12 of their 17 x 25 boxes). */
static const int kCircles[][2] = {{127, 17}, {146, 17}, {106, 51}, {253, 17}, {352, 17}, {457, 20}, {556, 22}};
#define CIRCLE_COUNT ((int)(sizeof kCircles / sizeof kCircles[0]))

typedef struct {
    Window id;
    int x, y, w, h; /* client area on the screen */
    int frame_top;
    int is_main;
} Win;

static Display* dpy;
static Window root;
static int pid;
static Atom a_ping, a_protocols, a_delete, a_active, a_state, a_max_v, a_max_h, a_client_list, a_extents, a_moveresize,
    a_type, a_menu_popup, a_menu_dropdown, a_combo;
static long ping_serial;

/* The titles of the windows seen during the run, for the end report. */
static char seen_titles[MAX_WINDOWS][128];
static int seen_count;
static void saw(const char* title)
{
    for (int i = 0; i < seen_count; ++i)
        if (strcmp(seen_titles[i], title) == 0) return;
    if (seen_count < MAX_WINDOWS) snprintf(seen_titles[seen_count++], sizeof seen_titles[0], "%s", title);
}

/* A fixed generator, so that a seed means the same session on every machine. */
static uint64_t rng_state;
static uint32_t next_random(void)
{
    rng_state ^= rng_state << 13;
    rng_state ^= rng_state >> 7;
    rng_state ^= rng_state << 17;
    return (uint32_t)(rng_state >> 16);
}
static int pick(int n) { return n > 0 ? (int)(next_random() % (uint32_t)n) : 0; }

enum {
    Hover,
    HoverMain,
    HoverWindow,
    ClickCircle,
    ClickWindow,
    Key,
    Menu,
    Minimise,
    Restore,
    Move,
    Resize,
    Maximise,
    CloseWindow,
    Activate,
    KindCount
};
static const char* const kKindNames[KindCount] = {"hover circle",
                                                  "hover main window",
                                                  "hover another window",
                                                  "click circle",
                                                  "click in a window",
                                                  "key",
                                                  "menu",
                                                  "minimise",
                                                  "restore",
                                                  "move",
                                                  "resize",
                                                  "maximise or restore",
                                                  "close a window",
                                                  "activate a window"};
/* How often each kind is drawn, out of the sum. */
static const int kWeights[KindCount] = {22, 8, 10, 7, 14, 14, 7, 3, 4, 3, 3, 2, 3, 3};
static long done_by_kind[KindCount];

static int ignore_errors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0; /* windows come and go between looking and asking */
}

/* Resident memory of the program in KiB: in all, then its anonymous, file and shared parts. */
typedef struct {
    long all, anon, file, shmem;
} Rss;

static Rss rss_now(void)
{
    char path[64], line[256];
    Rss rss = {-1, -1, -1, -1};
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE* f = fopen(path, "r");
    if (!f) return rss;
    while (fgets(line, sizeof line, f)) {
        sscanf(line, "VmRSS: %ld", &rss.all);
        sscanf(line, "RssAnon: %ld", &rss.anon);
        sscanf(line, "RssFile: %ld", &rss.file);
        sscanf(line, "RssShmem: %ld", &rss.shmem);
    }
    fclose(f);
    return rss;
}

static void print_sample(long actions)
{
    const Rss rss = rss_now();
    printf("actions %ld rss_kib %ld anon %ld file %ld shmem %ld\n", actions, rss.all, rss.anon, rss.file, rss.shmem);
    fflush(stdout);
}

static int property_longs(Window w, Atom prop, Atom type, long* out, int max)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, w, prop, 0, max, False, type, &actual, &format, &count, &after, &data) != Success
        || !data)
        return 0;
    int n = 0;
    if (format == 32)
        for (; n < (int)count && n < max; ++n) out[n] = ((long*)data)[n];
    XFree(data);
    return n;
}

static int has_state(Window w, Atom state)
{
    long states[16];
    const int n = property_longs(w, a_state, XA_ATOM, states, 16);
    for (int i = 0; i < n; ++i)
        if ((Atom)states[i] == state) return 1;
    return 0;
}

static int viewable(Window w)
{
    XWindowAttributes attrs;
    return XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable;
}

/* The program's managed windows, from the window manager's list; the main window first. */
static int program_windows(Win* wins, int shown_only)
{
    long clients[MAX_WINDOWS];
    const int n = property_longs(root, a_client_list, XA_WINDOW, clients, MAX_WINDOWS);
    int count = 1;
    wins[0].id = 0;
    for (int i = 0; i < n; ++i) {
        const Window w = (Window)clients[i];
        char title[256];
        if (!title_of(dpy, w, title, sizeof title) || !title[0]) continue;
        if (shown_only && !viewable(w)) continue;
        saw(title);
        Win* slot = strcmp(title, MAIN_TITLE) == 0 ? &wins[0] : count < MAX_WINDOWS ? &wins[count++] : NULL;
        if (!slot) continue;
        XWindowAttributes attrs;
        Window child;
        if (!XGetWindowAttributes(dpy, w, &attrs)) continue;
        slot->id = w;
        slot->w = attrs.width;
        slot->h = attrs.height;
        XTranslateCoordinates(dpy, w, root, 0, 0, &slot->x, &slot->y, &child);
        long extents[4] = {0, 0, 0, 0};
        property_longs(w, a_extents, XA_CARDINAL, extents, 4);
        slot->frame_top = (int)extents[2];
        slot->is_main = slot == &wins[0];
    }
    if (!wins[0].id) { /* the main window is minimised (or gone): keep the others */
        memmove(wins, wins + 1, sizeof(Win) * (size_t)(count - 1));
        return -(count - 1) - 1;
    }
    return count;
}

static void message(Window to, Window about, long mask, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = about;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(dpy, to, False, mask, &ev);
}

static void to_wm(Window about, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    message(root, about, SubstructureRedirectMask | SubstructureNotifyMask, type, l0, l1, l2, l3, l4);
}

static long now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

/* Asks the main window for a ping answer and waits for it: the program has then handled every
   event that reached it before. Returns 0 when no answer came within the time. */
static int settle(Window main_window, int ms)
{
    const long serial = ++ping_serial;
    message(main_window, main_window, NoEventMask, a_protocols, (long)a_ping, serial, (long)main_window, 0, 0);
    XFlush(dpy);
    const long deadline = now_ms() + ms;
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == ClientMessage && ev.xclient.message_type == a_protocols
                && (Atom)ev.xclient.data.l[0] == a_ping && ev.xclient.data.l[1] == serial)
                return 1;
        }
        const long left = deadline - now_ms();
        if (left <= 0) return 0;
        struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, (int)left);
    }
}

static void pointer_to(int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XFlush(dpy);
}

static void click_at(int x, int y)
{
    pointer_to(x, y);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
}

static void key(KeySym modifier, KeySym sym)
{
    const KeyCode mod = modifier ? XKeysymToKeycode(dpy, modifier) : 0;
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    if (mod) XTestFakeKeyEvent(dpy, mod, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (mod) XTestFakeKeyEvent(dpy, mod, False, CurrentTime);
    XFlush(dpy);
}

static int is_menu(Window w)
{
    long types[8];
    const int n = property_longs(w, a_type, XA_ATOM, types, 8);
    for (int i = 0; i < n; ++i)
        if ((Atom)types[i] == a_menu_popup || (Atom)types[i] == a_menu_dropdown || (Atom)types[i] == a_combo) return 1;
    return 0;
}

/* Whether one of the program's menus or drop-down lists is open: an override-redirect window
   of a menu type that is mapped. */
static int menu_open(void)
{
    Window r, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(dpy, root, &r, &parent, &children, &n)) return 0;
    int open = 0;
    for (unsigned int i = 0; i < n && !open; ++i) open = is_menu(children[i]) && viewable(children[i]);
    if (children) XFree(children);
    return open;
}

/* The board's top-left on the screen: centred on the main window's outer size, below its menu bar. */
static void board_origin(const Win* m, int* x, int* y)
{
    *x = m->x + (m->w - BOARD_W) / 2;
    *y = m->y + MENU_BAR_H + (m->h + m->frame_top - BOARD_H) / 2;
}

static void circle_point(const Win* m, int* x, int* y)
{
    int bx, by;
    board_origin(m, &bx, &by);
    const int* c = kCircles[pick(CIRCLE_COUNT)];
    *x = bx + c[0] + pick(7) - 3;
    *y = by + c[1] + pick(9) - 4;
}

static void point_in(const Win* w, int* x, int* y)
{
    *x = w->x + 2 + pick(w->w > 4 ? w->w - 4 : 1);
    *y = w->y + 2 + pick(w->h > 4 ? w->h - 4 : 1);
}

static const KeySym kKeys[] = {XK_Tab, XK_Tab, XK_Left, XK_Right, XK_Up, XK_Down, XK_Return, XK_space, XK_Escape};
#define KEY_COUNT ((int)(sizeof kKeys / sizeof kKeys[0]))

/* A menu entry opened by its keys: the menu, then the entry. None of them ends the program. */
static const KeySym kMenus[][2] = {{XK_s, XK_b}, {XK_s, XK_i}, {XK_s, XK_r}, {XK_f, XK_Return},
                                   {XK_h, XK_o}, {XK_h, XK_t}, {0, XK_F1}};
#define MENU_COUNT ((int)(sizeof kMenus / sizeof kMenus[0]))

static int choose_kind(void)
{
    int total = 0;
    for (int k = 0; k < KindCount; ++k) total += kWeights[k];
    int r = pick(total);
    for (int k = 0; k < KindCount; ++k) {
        if (r < kWeights[k]) return k;
        r -= kWeights[k];
    }
    return Hover;
}

/* One random action. main_window is the program's main window (minimised or not). */
static void act(Window main_window)
{
    Win wins[MAX_WINDOWS];
    int count = program_windows(wins, 1);
    const int main_shown = count > 0;
    if (count < 0) count = -count - 1;
    const Win* m = main_shown ? &wins[0] : NULL;
    const int others = main_shown ? count - 1 : count;
    const Win* other = others > 0 ? &wins[(main_shown ? 1 : 0) + pick(others)] : NULL;
    int kind = choose_kind(), x, y;
    /* With the main window minimised, most of what a person does first is to bring it back. */
    if (!main_shown && kind != HoverWindow && kind != ClickWindow && kind != Key) kind = Restore;
    /* Keys go to a menu or list that is open only to close it: its entries are not chosen blindly. */
    if (menu_open() && (kind == Key || kind == Menu)) {
        key(0, XK_Escape);
        done_by_kind[Key]++;
        return;
    }
    switch (kind) {
    case Hover:
    case ClickCircle:
        circle_point(m, &x, &y);
        if (kind == Hover)
            pointer_to(x, y);
        else
            click_at(x, y);
        break;
    case HoverMain:
        point_in(m, &x, &y);
        pointer_to(x, y);
        break;
    case HoverWindow:
    case ClickWindow:
        if (!other) return;
        point_in(other, &x, &y);
        if (kind == HoverWindow)
            pointer_to(x, y);
        else
            click_at(x, y);
        break;
    case Key: {
        const KeySym sym = kKeys[pick(KEY_COUNT)];
        key(sym == XK_Tab && pick(2) ? XK_Shift_L : 0, sym);
        break;
    }
    case Menu: {
        const KeySym* entry = kMenus[pick(MENU_COUNT)];
        to_wm(main_window, a_active, 2, CurrentTime, 0, 0, 0);
        settle(main_window, 2000);
        if (entry[0]) {
            key(XK_Alt_L, entry[0]);
            settle(main_window, 2000);
        }
        key(0, entry[1]);
        break;
    }
    case Minimise: XIconifyWindow(dpy, main_window, DefaultScreen(dpy)); break;
    case Restore: to_wm(main_window, a_active, 2, CurrentTime, 0, 0, 0); break;
    case Move: {
        const Win* w = other && pick(2) ? other : m;
        if (w == m && (has_state(main_window, a_max_h) || has_state(main_window, a_max_v))) {
            to_wm(main_window, a_state, 0, (long)a_max_v, (long)a_max_h, 2, 0);
            break;
        }
        /* gravity static, x and y given, from a pager (2) */
        to_wm(w->id, a_moveresize, (1 << 8) | (1 << 9) | (2 << 12) | 10, pick(500), pick(400), 0, 0);
        break;
    }
    case Resize: {
        const Win* w = other && pick(2) ? other : m;
        if (w == m && has_state(main_window, a_max_h))
            to_wm(main_window, a_state, 0, (long)a_max_v, (long)a_max_h, 2, 0);
        /* width and height given, from a pager; the window manager keeps the program's least size */
        to_wm(w->id, a_moveresize, (1 << 10) | (1 << 11) | (2 << 12) | 10, 0, 0, 200 + pick(900), 150 + pick(700));
        break;
    }
    case Maximise: {
        const int maximised = has_state(main_window, a_max_h);
        to_wm(main_window, a_state, maximised ? 0 : 1, (long)a_max_v, (long)a_max_h, 2, 0);
        break;
    }
    case CloseWindow:
        if (!other) return;
        message(other->id, other->id, NoEventMask, a_protocols, (long)a_delete, CurrentTime, 0, 0, 0);
        break;
    case Activate: {
        const Win* w = other && pick(3) ? other : m;
        to_wm(w->id, a_active, 2, CurrentTime, 0, 0, 0);
        break;
    }
    }
    XFlush(dpy);
    done_by_kind[kind]++;
}

/* The same state before each reading, so that readings compare: the main window shown and
   maximised, every other window closed, no menu open, the pointer on the empty bottom-right corner. */
static void tidy(Window main_window)
{
    if (menu_open()) key(0, XK_Escape);
    Win wins[MAX_WINDOWS];
    int count = program_windows(wins, 1);
    const int main_shown = count > 0;
    if (count < 0) count = -count - 1;
    for (int i = main_shown ? 1 : 0; i < count; ++i)
        message(wins[i].id, wins[i].id, NoEventMask, a_protocols, (long)a_delete, CurrentTime, 0, 0, 0);
    to_wm(main_window, a_active, 2, CurrentTime, 0, 0, 0);
    to_wm(main_window, a_state, 1, (long)a_max_v, (long)a_max_h, 2, 0);
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    pointer_to(WidthOfScreen(screen) - 5, HeightOfScreen(screen) - 5);
    XFlush(dpy);
}

static Atom atom(const char* name) { return XInternAtom(dpy, name, False); }

static Window find_main_window(long wait_ms)
{
    const long deadline = now_ms() + wait_ms;
    do {
        Win wins[MAX_WINDOWS];
        if (program_windows(wins, 0) > 0) return wins[0].id;
        usleep(50000);
    } while (now_ms() < deadline);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: longuse <pid> <actions> <seed> [<sample every N actions> [<rest after each, ms>]]\n");
        return 2;
    }
    pid = atoi(argv[1]);
    const int pid_from_window = pid == 0;
    const long actions = atol(argv[2]);
    rng_state = (uint64_t)strtoull(argv[3], NULL, 10) * 0x9E3779B97F4A7C15ull + 1;
    const long every = argc > 4 ? atol(argv[4]) : 500;
    const long rest_ms = argc > 5 ? atol(argv[5]) : 0;
    if (pid < 0 || actions < 0 || every <= 0 || rest_ms < 0) {
        fprintf(stderr, "longuse: bad arguments\n");
        return 2;
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "longuse: cannot open display\n");
        return 2;
    }
    int ev, er, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor)) {
        fprintf(stderr, "longuse: the X server has no XTEST extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(dpy);
    a_ping = atom("_NET_WM_PING");
    a_protocols = atom("WM_PROTOCOLS");
    a_delete = atom("WM_DELETE_WINDOW");
    a_active = atom("_NET_ACTIVE_WINDOW");
    a_state = atom("_NET_WM_STATE");
    a_max_v = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    a_max_h = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    a_client_list = atom("_NET_CLIENT_LIST");
    a_extents = atom("_NET_FRAME_EXTENTS");
    a_moveresize = atom("_NET_MOVERESIZE_WINDOW");
    a_type = atom("_NET_WM_WINDOW_TYPE");
    a_menu_popup = atom("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    a_menu_dropdown = atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
    a_combo = atom("_NET_WM_WINDOW_TYPE_COMBO");
    /* The program answers a ping on the root window, sent to the clients that select its structure events. */
    XSelectInput(dpy, root, StructureNotifyMask);

    const Window main_window = find_main_window(20000);
    if (!main_window) {
        fprintf(stderr, "longuse: no window \"%s\" under the window manager\n", MAIN_TITLE);
        return 1;
    }
    if (pid_from_window) {
        long window_pid = 0;
        property_longs(main_window, atom("_NET_WM_PID"), XA_CARDINAL, &window_pid, 1);
        pid = (int)window_pid;
    }
    if (!settle(main_window, 10000)) {
        fprintf(stderr, "longuse: the program does not answer\n");
        return 1;
    }
    tidy(main_window);
    settle(main_window, 5000);
    usleep(300000);
    settle(main_window, 5000);
    print_sample(0);
    for (long i = 1; i <= actions; ++i) {
        act(main_window);
        if (!settle(main_window, 5000) && !settle(main_window, 10000)) {
            fprintf(stderr, "longuse: the program stopped answering after %ld actions\n", i);
            return 1;
        }
        if (rest_ms) usleep((useconds_t)rest_ms * 1000);
        if (i % every == 0 || i == actions) {
            tidy(main_window);
            settle(main_window, 5000);
            /* Let timers, deferred deletions and the window manager's answers run before reading. */
            usleep(300000);
            settle(main_window, 5000);
            print_sample(i);
        }
    }
    for (int k = 0; k < KindCount; ++k) printf("done %-22s %ld\n", kKindNames[k], done_by_kind[k]);
    for (int i = 0; i < seen_count; ++i) printf("seen %s\n", seen_titles[i]);
    XCloseDisplay(dpy);
    return 0;
}
