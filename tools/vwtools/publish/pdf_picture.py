"""A one-page vector PDF of circles, lines and short texts.

Just enough PDF to draw a small diagram that pdflatex's \\includegraphics and
the usual PDF-to-image converters read: one page, one content stream, the
standard Helvetica font (never embedded), no compression.  The bytes depend
only on what is drawn, so a picture made twice is the same file.
"""

# Width of a Helvetica glyph in thousandths of the font size; digits and the
# characters of the labels used here, the rest taken as a digit's width.
_WIDTHS = {" ": 278, "-": 333, ">": 584, ":": 278, "=": 584, ",": 278, "(": 333, ")": 333}
_DIGIT = 556
_KAPPA = 0.5523  # control-point distance of a quarter circle drawn as a Bezier curve


def text_width(text, size):
    return sum(_WIDTHS.get(c, _DIGIT if c.isdigit() else 556) for c in text) * size / 1000


def _num(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


class Picture:
    """Shapes in points, y upwards from the bottom-left corner of the page."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.ops = []

    def line(self, x1, y1, x2, y2):
        self.ops.append(f"{_num(x1)} {_num(y1)} m {_num(x2)} {_num(y2)} l S")

    def circle(self, x, y, r):
        k = r * _KAPPA
        pts = [(x + r, y), (x + r, y + k, x + k, y + r, x, y + r),
               (x - k, y + r, x - r, y + k, x - r, y), (x - r, y - k, x - k, y - r, x, y - r),
               (x + k, y - r, x + r, y - k, x + r, y)]
        path = [f"{_num(pts[0][0])} {_num(pts[0][1])} m"]
        path += [" ".join(_num(v) for v in p) + " c" for p in pts[1:]]
        self.ops.append(" ".join(path) + " S")

    def text(self, x, y, s, size=10, centred=False):
        if centred:
            x -= text_width(s, size) / 2
        escaped = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        self.ops.append(f"BT /F1 {_num(size)} Tf {_num(x)} {_num(y)} Td ({escaped}) Tj ET")

    def pdf(self):
        content = ("1 w\n" + "\n".join(self.ops) + "\n").encode("ascii")
        objects = [
            b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {_num(self.width)} {_num(self.height)}]"
             " /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>").encode("ascii"),
            b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        ]
        out = bytearray(b"%PDF-1.4\n")
        offsets = []
        for i, body in enumerate(objects, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
        for off in offsets:
            out += b"%010d 00000 n \n" % off
        out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
        return bytes(out)
