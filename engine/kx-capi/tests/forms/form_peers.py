"""What poppler's GLib bindings and pypdf read of a PDF file's form.

Usage: form_peers.py FILE PASSWORD   (PASSWORD may be empty)

Prints one JSON object:
  "poppler": a list per page of its widgets in /Annots order: name (fully
      qualified), type (text, check, radio, push, combo, list, signature,
      unknown), rect [x1, y1, x2, y2] in page space, read_only, and by
      type: text; state; items and selected (indexes); or "error" when the
      file does not open.
  "pypdf": name -> {"FT", "V", "Ff"} from PdfReader.get_fields(), each as
      text (or null), or "error".
"""
import json
import os
import sys


def poppler_pages(path, password):
    import gi
    gi.require_version('Poppler', '0.18')
    from gi.repository import GLib, Poppler

    doc = Poppler.Document.new_from_file(GLib.filename_to_uri(os.path.abspath(path), None), password or None)
    button_kinds = {
        Poppler.FormButtonType.CHECK: 'check',
        Poppler.FormButtonType.RADIO: 'radio',
        Poppler.FormButtonType.PUSH: 'push',
    }
    pages = []
    for index in range(doc.get_n_pages()):
        widgets = []
        page = doc.get_page(index)
        crop = page.get_crop_box()
        # Poppler maps in reverse /Annots order, its areas moved by the crop box's corner.
        for mapping in reversed(page.get_form_field_mapping()):
            field = mapping.field
            area = mapping.area
            kind = field.get_field_type()
            out = {
                'name': field.get_name(),
                'rect': [area.x1 + crop.x1, area.y1 + crop.y1, area.x2 + crop.x1, area.y2 + crop.y1],
                'read_only': bool(field.is_read_only()),
            }
            if kind == Poppler.FormFieldType.TEXT:
                out['type'] = 'text'
                out['text'] = field.text_get_text() or ''
            elif kind == Poppler.FormFieldType.BUTTON:
                out['type'] = button_kinds.get(field.button_get_button_type(), 'unknown')
                out['state'] = bool(field.button_get_state())
            elif kind == Poppler.FormFieldType.CHOICE:
                combo = field.choice_get_choice_type() == Poppler.FormChoiceType.COMBO
                out['type'] = 'combo' if combo else 'list'
                count = field.choice_get_n_items()
                out['items'] = [field.choice_get_item(i) or '' for i in range(count)]
                out['selected'] = [i for i in range(count) if field.choice_is_item_selected(i)]
                out['text'] = (field.choice_get_text() or '') if combo else ''
            elif kind == Poppler.FormFieldType.SIGNATURE:
                out['type'] = 'signature'
            else:
                out['type'] = 'unknown'
            widgets.append(out)
        pages.append(widgets)
    return pages


def pypdf_fields(path, password):
    from pypdf import PdfReader

    reader = PdfReader(path)
    if reader.is_encrypted:
        reader.decrypt(password)
    out = {}
    for name, field in (reader.get_fields() or {}).items():
        entry = {}
        for key in ('/FT', '/V', '/Ff'):
            value = field.get(key)
            entry[key[1:]] = None if value is None else str(value)
        out[name] = entry
    return out


def main():
    path, password = sys.argv[1], sys.argv[2]
    result = {}
    for key, read in (('poppler', poppler_pages), ('pypdf', pypdf_fields)):
        try:
            result[key] = read(path, password)
        except Exception as failure:  # a peer that cannot read the file says so
            result[key] = {'error': '%s: %s' % (type(failure).__name__, failure)}
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == '__main__':
    main()
