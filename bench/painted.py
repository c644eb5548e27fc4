"""Whether a window is on the screen with its picture drawn, for the
benchmarks that time a launch to its painted window."""
from Xlib import X


def painted(window):
    """True once the window is viewable and shows more than one colour."""
    try:
        if window.get_attributes().map_state != X.IsViewable:
            return False
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height,
                                 X.ZPixmap, 0xffffffff)
    except Exception:
        return False
    # Compared whole in C: a Python loop over the pixels would add its own
    # milliseconds, more for a larger window. Four bytes a pixel at depth
    # 24 and 32.
    data = image.data
    return data != data[:4] * (len(data) // 4)
