"""Interface components for the screens the generators write (shops, panels): a rectangle, an
image and a text, as the content loader reads them. Imported by tools/guns and tools/skins."""


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor_min),
         "anchorMax": list(anchor_max or anchor_min), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(colour="#FFFFFF", sprite=None, raycast=True):
    i = {"type": "Image", "color": colour}
    if sprite:
        i["sprite"] = sprite
    if not raycast:
        i["raycastTarget"] = False
    return i


def text(t, size, bold=False):
    c = {"type": "Text", "text": t, "fontSize": size}
    if bold:
        c["bold"] = True
    return c
