/* Puts the Russian letters on spare keys of the X server's keymap (keys without symbols,
   multimedia, keypad and high function keys), small and capital on one key as with a shift. xdotool
   then types them like Latin letters; without this it remaps a spare key for each letter and maps
   it back at once, and a busy program that looks up the key after the mapping went back gets
   nothing: the letter is lost. */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>

/* XK_Cyrillic_yu .. XK_Cyrillic_hardsign are the small letters; the capitals follow 0x20
   higher. Ё and ё lie apart. */
#define FIRST_SMALL 0x6c0
#define LETTERS 32

/* Keys that the tests never press: the letters may replace what they carry. */
static int is_spare_symbol(KeySym symbol) {
    return symbol == NoSymbol || symbol >= 0x10080000 /* vendor (XF86) keys */ ||
           (symbol >= XK_KP_Space && symbol <= XK_KP_Equal) ||
           (symbol >= XK_F13 && symbol <= XK_F35);
}

static int is_modifier(const XModifierKeymap* modifiers, int code) {
    for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
        if (modifiers->modifiermap[i] == code) {
            return 1;
        }
    }
    return 0;
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "cyrillic_keys: cannot open the display\n");
        return 1;
    }
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int per_key = 0;
    KeySym* map = XGetKeyboardMapping(display, (KeyCode)first, last - first + 1, &per_key);
    XModifierKeymap* modifiers = XGetModifierMapping(display);
    int placed = 0;
    for (int code = first; code <= last && placed <= LETTERS; ++code) {
        int spare = !is_modifier(modifiers, code);
        for (int i = 0; i < per_key; ++i) {
            if (!is_spare_symbol(map[(code - first) * per_key + i])) {
                spare = 0;
            }
        }
        if (!spare) {
            continue;
        }
        KeySym pair[2];
        if (placed < LETTERS) {
            pair[0] = FIRST_SMALL + placed;
            pair[1] = FIRST_SMALL + 0x20 + placed;
        } else {
            pair[0] = XK_Cyrillic_io;
            pair[1] = XK_Cyrillic_IO;
        }
        XChangeKeyboardMapping(display, code, 2, pair, 1);
        ++placed;
    }
    XFree(map);
    XFreeModifiermap(modifiers);
    XSync(display, False);
    XCloseDisplay(display);
    if (placed <= LETTERS) {
        fprintf(stderr, "cyrillic_keys: only %d spare keys\n", placed);
        return 1;
    }
    return 0;
}
