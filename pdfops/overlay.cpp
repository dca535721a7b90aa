// Drawing the watermark text onto an overlay page with cairo and pango.
#include "pdfops/overlay.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "pdfops/fonts.h"
#include "platform/error.h"

namespace morvex::pdfops {
namespace {

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the PDF in pieces, so each one is appended to the string that `closure`
  // points to.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The block's text for pango: lines joined by line breaks, other controls blanked.
std::string BlockText(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    // The cast keeps UTF-8 bytes of 0x80 and above from counting as negative and being blanked. A
    // line break inside a line becomes a space, so the block keeps one row per entry.
    for (char c : lines[i]) text += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
  }
  return text;
}

// The owned cairo and pango objects of one rendering.
struct Canvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  PangoFontDescription* font = nullptr;
  // Members start as null and are released only when set, so an error halfway through the setup
  // frees just what was made.
  ~Canvas() {
    if (font) pango_font_description_free(font);
    if (layout) g_object_unref(layout);
    if (context) g_object_unref(context);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

// True when the layout drawn with its baseline origin at (tx, ty) of the y-down
// page, turned by `angle` radians counter-clockwise, can touch the page.
bool CanTouchPage(const PangoRectangle& ink, double baseline, double tx, double ty,
                  double angle, double width, double height, double margin) {
  // Pango units become points, and the vertical range is taken relative to the first baseline, the
  // point about which the text turns. The margin widens the box on all sides.
  const double x0 = ink.x / double(PANGO_SCALE) - margin;
  const double x1 = (ink.x + ink.width) / double(PANGO_SCALE) + margin;
  const double y0 = ink.y / double(PANGO_SCALE) - baseline - margin;
  const double y1 = (ink.y + ink.height) / double(PANGO_SCALE) - baseline + margin;
  const double c = std::cos(angle), s = std::sin(angle);
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (double u : {x0, x1}) {
    for (double v : {y0, y1}) {
      // At 90 degrees c is 0 and s is 1, so a corner (u, v) lands at (tx + v, ty - u): the text
      // runs up the page.
      double px = tx + u * c + v * s;
      double py = ty - u * s + v * c;
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  }
  // The test uses the upright box around the turned corners. A slanted block can pass it without
  // touching the page; it is then drawn and clipped.
  return maxX >= 0 && minX <= width && maxY >= 0 && minY <= height;
}

}  // namespace

std::string RenderOverlay(double width, double height, const OverlaySpec& spec,
                          WatermarkFonts& fonts) {
  // The surface writes into this string, so it is declared before the canvas and outlives it.
  std::string bytes;
  Canvas canvas;
  canvas.surface = cairo_pdf_surface_create_for_stream(&AppendBytes, &bytes, width, height);
  if (cairo_surface_status(canvas.surface) != CAIRO_STATUS_SUCCESS)
    throw Error(std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(canvas.surface)));
  canvas.cr = cairo_create(canvas.surface);
  canvas.context = pango_font_map_create_context(fonts.FontMap());
  pango_cairo_update_context(canvas.cr, canvas.context);
  canvas.layout = pango_layout_new(canvas.context);
  canvas.font = pango_font_description_new();
  pango_font_description_set_family(canvas.font, std::string(kWatermarkFamily).c_str());
  // An absolute size is in cairo units, which are points on a PDF surface, so the font map's
  // resolution does not scale it.
  pango_font_description_set_absolute_size(canvas.font, double(spec.fontSize) * PANGO_SCALE);
  pango_layout_set_font_description(canvas.layout, canvas.font);
  const std::string text = BlockText(spec.lines);
  pango_layout_set_text(canvas.layout, text.c_str(), static_cast<int>(text.size()));

  const double baseline = pango_layout_get_baseline(canvas.layout) / double(PANGO_SCALE);
  PangoRectangle ink{}, logical{};
  pango_layout_get_extents(canvas.layout, &ink, &logical);
  const double angle = spec.angleDegrees * M_PI / 180.0;

  for (std::size_t i = 0; i < spec.rows.size(); ++i) {
    const double tx = spec.x;
    // Rows count from the lower edge while cairo's y runs downwards: on a page 842 high, row 100
    // is at 742.
    const double ty = height - spec.rows[i];
    if (!CanTouchPage(ink, baseline, tx, ty, angle, width, height, spec.fontSize)) continue;
    double opacity = spec.opacity;
    // Painting n times at opacity a covers 1 - (1 - a)^n, so one drawing stands for all of them.
    // At 0.5 and three times that is 1 - 0.125 = 0.875.
    if (i == 0 && spec.firstRowTimes > 1)
      opacity = 1.0 - std::pow(1.0 - spec.opacity, static_cast<double>(spec.firstRowTimes));
    // Save and restore keep one row's shift and turn from adding to the next.
    cairo_save(canvas.cr);
    cairo_set_source_rgba(canvas.cr, spec.red, spec.green, spec.blue, opacity);
    cairo_translate(canvas.cr, tx, ty);
    // Positive angles turn clockwise in cairo's y-down space, hence the minus sign.
    cairo_rotate(canvas.cr, -angle);
    // Pango draws from the layout's top left corner, so moving up by the baseline puts the first
    // line's baseline on the origin.
    cairo_move_to(canvas.cr, 0, -baseline);
    pango_cairo_show_layout(canvas.cr, canvas.layout);
    cairo_restore(canvas.cr);
  }

  // Finishing makes cairo write out the rest of the PDF, so `bytes` is complete only after this
  // call, and the status is read after it.
  cairo_surface_finish(canvas.surface);
  cairo_status_t status = cairo_surface_status(canvas.surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw Error(std::string("cairo: ") + cairo_status_to_string(status));
  return bytes;
}

}  // namespace morvex::pdfops
