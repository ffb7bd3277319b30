#include "chafa_encoding.h"

#include <chafa.h>

#include "machines/real/terminal_picture/geometry.h"

namespace bench {
namespace {

struct ConfigRelease {
  void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
};
using Config = std::unique_ptr<ChafaCanvasConfig, ConfigRelease>;

struct CanvasRelease {
  void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
};

// Chafa hands a conversion to a pool of threads unless told to use one. Where no thread can be
// started (under a memory limit, say) the pool waits for ever for workers it never got; and its
// threads could only be started with the program's signals held off on the calling thread, so
// nothing would end that wait. On the calling thread a conversion takes a few milliseconds, and
// the signals reach the program all the while.
void convert_on_the_calling_thread() {
  chafa_set_n_threads(1);
}

void draw(ChafaCanvas* canvas, const devices::raster::Image& image) {
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.rgba.data(),
                               image.width, image.height, image.width * 4);
}

}  // namespace

void ChafaRelease::operator()(ChafaTermInfo* info) const {
  chafa_term_info_unref(info);
}

PixelEncoder::PixelEncoder(const std::vector<std::string>& environment) {
  convert_on_the_calling_thread();
  // What the environment says about the terminal, filled up with the usual sequences: the
  // probe, not the name, decides that pictures are sent at all.
  // Chafa takes the list as its own type but only reads it.
  std::vector<gchar*> entries;
  for (const std::string& entry : environment) entries.push_back(const_cast<gchar*>(entry.c_str()));
  entries.push_back(nullptr);
  ChafaTermDb* database = chafa_term_db_get_default();
  term_info_.reset(chafa_term_db_detect(database, entries.data()));
  std::unique_ptr<ChafaTermInfo, ChafaRelease> fallback(chafa_term_db_get_fallback_info(database));
  if (term_info_ && fallback) chafa_term_info_supplement(term_info_.get(), fallback.get());
}

std::string PixelEncoder::sixel(const devices::raster::Image& image) {
  // Only the product of cells and cell size matters to a sixel picture.
  const int columns = image.width / machines::real::terminal_picture::symbol_cell_pixels;
  const int rows = image.height / machines::real::terminal_picture::symbol_cell_pixels;
  if (!term_info_ || columns < 1 || rows < 1 || image.width % columns != 0 ||
      image.height % rows != 0) {
    return {};
  }
  Config config(chafa_canvas_config_new());
  chafa_canvas_config_set_geometry(config.get(), columns, rows);
  chafa_canvas_config_set_cell_geometry(config.get(), image.width / columns, image.height / rows);
  // The picture's own colours, undithered and unchanged.
  chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
  // The median keeps each cell's colours among the picture's own, where the average would
  // mix a red and a grey into a colour the screen never had.
  chafa_canvas_config_set_color_extractor(config.get(), CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_work_factor(config.get(), 1.0f);
  chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SIXELS);
  chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
  std::unique_ptr<ChafaCanvas, CanvasRelease> canvas(chafa_canvas_new(config.get()));
  if (!canvas) return {};
  draw(canvas.get(), image);
  GString* printed = chafa_canvas_print(canvas.get(), term_info_.get());
  if (printed == nullptr) return {};
  std::string bytes(printed->str, printed->len);
  g_string_free(printed, TRUE);
  return bytes;
}

}  // namespace bench
