#!/usr/bin/env python3
"""What an X display shows, read through Xlib (ctypes; no package beyond libX11):

  - Screen(display).grab(): the root window's pixels as (width, height, BGRX bytes);
  - Screen.first_content(proc, timeout): the monotonic time (ns) at which a top-level window
    of the display first shows something other than black, polled every millisecond or so
    (for launch-to-first-content; run the display with a black root, Xvfb -br);
  - save_ppm(grab, path): a grab as a binary PPM picture.

As a command:  xscreen.py DISPLAY FILE.ppm  saves the display's screen.
"""
import ctypes
import ctypes.util
import sys
import time

_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                # struct funcs: the image's own functions (XDestroyImage is a macro that calls
                # destroy_image)
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p),
                ("add_pixel", ctypes.c_void_p)]


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def _xlib():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(_XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    return x


WHOLE_EVERY = 16  # polls of first_content
_PROBE = 32  # the side of the middle block first_content reads in between, in pixels

_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)


class Screen:
    def __init__(self, display):
        self.x = _xlib()
        self.d = self.x.XOpenDisplay(display.encode())
        if not self.d:
            raise RuntimeError(f"cannot open display {display}")
        # A window that goes away between listing and reading is not an error here.
        self.x.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))
        self.root = self.x.XDefaultRootWindow(self.d)

    def close(self):
        self.x.XCloseDisplay(self.d)

    def _image(self, window, w, h, x=0, y=0):
        img = self.x.XGetImage(self.d, window, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not img:
            return None
        data = ctypes.string_at(img.contents.data, img.contents.bytes_per_line * h)
        ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)(img.contents.destroy_image)(ctypes.cast(img, ctypes.c_void_p))
        return data

    def _mapped_children(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, self.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids),
                                 ctypes.byref(n)):
            return []
        out = []
        for i in range(n.value):
            a = _Attributes()
            if self.x.XGetWindowAttributes(self.d, kids[i], ctypes.byref(a)) and a.map_state == 2 and a.width > 16:
                out.append((kids[i], a.width, a.height))
        if kids:
            self.x.XFree(kids)
        return out

    def grab(self):
        a = _Attributes()
        self.x.XGetWindowAttributes(self.d, self.root, ctypes.byref(a))
        return a.width, a.height, self._image(self.root, a.width, a.height)

    def first_content(self, proc, timeout=10.0):
        """The monotonic ns at which a mapped top-level window first shows a pixel that is not
        black; None when the process ends or the time runs out first. Most polls read only a
        small block in the middle of each window and every WHOLE_EVERY-th the whole window:
        reading a large window whole at every poll kept the single-threaded X server busy
        copying it, which held up the very program being timed."""
        end = time.monotonic() + timeout
        polls = 0
        while time.monotonic() < end and proc.poll() is None:
            whole = polls % WHOLE_EVERY == 0
            polls += 1
            for window, w, h in self._mapped_children():
                if whole:
                    data = self._image(window, w, h)
                else:
                    bw, bh = min(w, _PROBE), min(h, _PROBE)
                    data = self._image(window, bw, bh, (w - bw) // 2, (h - bh) // 2)
                if data and _shows(data):
                    return time.monotonic_ns()
            time.sleep(0.001)
        return None


_COLOUR_MASKS = {}


def _shows(data):
    """Whether BGRX pixels hold anything but black (the padding byte is ignored). As one large
    integer masked to the colour bytes: a few times faster than picking the bytes out, which
    keeps the polling of first_content fine-grained for a large window."""
    mask = _COLOUR_MASKS.get(len(data))
    if mask is None:
        mask = _COLOUR_MASKS[len(data)] = int.from_bytes(b"\xff\xff\xff\x00" * (len(data) // 4), "little")
    return int.from_bytes(data, "little") & mask != 0


def save_ppm(grab, path):
    w, h, data = grab
    rgb = bytearray(w * h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h) + bytes(rgb))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    s = Screen(sys.argv[1])
    try:
        save_ppm(s.grab(), sys.argv[2])
    finally:
        s.close()


if __name__ == "__main__":
    main()
