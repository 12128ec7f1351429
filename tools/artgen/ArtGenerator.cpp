/*
 * Paints the images, sheets and texts that the manifests plan, and returns a report of counts and
 * errors. generate reads the palette, presets and plan first, where an exception ends the run;
 * after that the work on an entry runs inside attempt, which turns an exception into a line of the
 * report and goes on. An image gets its own Canvas, paint looks up the painter by kind, and the
 * result goes to the contact sheet, to a file, to both or to neither.
 */
#include "ArtGenerator.h"

#include <fontconfig/fontconfig.h>
#include <jpeglib.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "Canvas.h"
#include "Painters.h"

namespace artgen {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Written beside the target, then renamed over it, so a failed run leaves the old file.
fs::path tempFor(const fs::path& target) {
    // In the target's own folder, since a rename works only within one file system: res/ui/ok.png
    // is first written as res/ui/.ok.png.tmp.
    return target.parent_path() / ("." + target.filename().string() + ".tmp");
}

void writeJpeg(const Canvas& c, const fs::path& path, int quality) {
    cairo_surface_t* s = c.surface();
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride, in bytes, which cairo may make wider than the pixels
        // need.
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // A pixel is read as one 32-bit number with red, green and blue below the top byte, so
            // the shifts work on any byte order: 0xFF336699 gives 33, 66, 99 in hex. The top byte
            // is dropped, as JPEG has no alpha.
            row[x * 3] = static_cast<unsigned char>(px[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(px[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(px[x]);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

void writeImage(const Canvas& c, const fs::path& target) {
    fs::create_directories(target.parent_path());
    const fs::path tmp = tempFor(target);
    // Taken from the target, as the temporary name ends in .tmp.
    const std::string ext = target.extension().string();
    if (ext == ".jpg" || ext == ".jpeg")
        writeJpeg(c, tmp, 88);
    else
        c.writePng(tmp.string());
    fs::rename(tmp, target);
}

void writeText(const std::string& text, const fs::path& target) {
    fs::create_directories(target.parent_path());
    const fs::path tmp = tempFor(target);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed and checked here, so a failed write throws before the rename and the old file
        // stays.
        if (!out.flush()) throw std::runtime_error("cannot write " + target.string());
    }
    fs::rename(tmp, target);
}

// Thumbnails of the painted images in a grid, each with its path below it, on a checked
// ground so that transparent parts show.
class ContactSheet {
  public:
    static constexpr int kCell = 170, kThumb = 140, kColumns = 10;

    void add(const Canvas& c, const std::string& path) {
        cairo_surface_flush(c.surface());
        // A copy at thumbnail size, because the caller's canvas is gone by the time the sheet is
        // written. The destructor frees it.
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kThumb, kThumb);
        cairo_t* cr = cairo_create(copy);
        // Shrinks to fit but does not enlarge: 280x140 gets k 0.5 and is drawn 140x70, 35 down;
        // 20x20 keeps its size at 60,60. Translating before scaling makes the offset count in
        // thumbnail pixels.
        const double k = std::min(1.0, kThumb / std::max(c.w(), c.h()));
        cairo_translate(cr, (kThumb - c.w() * k) / 2, (kThumb - c.h() * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        thumbs_.push_back({path + " " + std::to_string(static_cast<int>(c.w())) + "x" +
                               std::to_string(static_cast<int>(c.h())),
                           copy});
    }

    void write(const fs::path& file, const Palette& palette) {
        const int n = static_cast<int>(thumbs_.size());
        // Rounded up, so 23 thumbnails take 3 rows; none at all still give 1, so the sheet has a
        // height.
        const int rows = std::max(1, (n + kColumns - 1) / kColumns);
        const json none = json::object();
        Canvas sheet(kColumns * kCell, rows * kCell, palette, none);
        cairo_t* cr = sheet.cr();
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.9);
        cairo_paint(cr);
        for (int i = 0; i < n; ++i) {
            const double x = (i % kColumns) * kCell + 15, y = (i / kColumns) * kCell + 4;
            for (int k = 0; k < 100; ++k) {
                cairo_rectangle(cr, x + (k % 10) * 14, y + (k / 10) * 14, 14, 14);
                // Adding the row number shifts the pattern by one from row to row: squares 0 and
                // 11 are light, 1 and 10 dark.
                const double g = (k + k / 10) % 2 ? 0.82 : 0.97;
                cairo_set_source_rgb(cr, g, g, g);
                cairo_fill(cr);
            }
            cairo_set_source_surface(cr, thumbs_[i].second, x, y);
            cairo_paint(cr);
            sheet.text(thumbs_[i].first, x + kThumb / 2.0, y + kThumb + 12, 11, kCell - 4,
                       Rgba{0.2, 0.2, 0.2, 1}, Rgba{}, 0, false);
        }
        sheet.writePng(file.string());
    }

    ~ContactSheet() {
        for (auto& t : thumbs_) cairo_surface_destroy(t.second);
    }

  private:
    std::vector<std::pair<std::string, cairo_surface_t*>> thumbs_;
};

// Pango, cairo and fontconfig keep their fonts for the whole process; they are let go when a
// run ends, so that a run leaves nothing behind (the next one loads them again).
struct FontCachesReleased {
    FontCachesReleased() = default;
    FontCachesReleased(const FontCachesReleased&) = delete;
    FontCachesReleased& operator=(const FontCachesReleased&) = delete;
    // Pango's font map goes first, as it holds on to cairo and fontconfig objects, and fontconfig
    // last, as the other two use it.
    ~FontCachesReleased() {
        pango_cairo_font_map_set_default(nullptr);
        cairo_debug_reset_static_data();
        FcFini();
    }
};

bool wanted(const Options& o, const std::string& path) {
    return o.only.empty() || path.find(o.only) != std::string::npos;
}

}  // namespace

void paint(Canvas& canvas, const ImageJob& job) {
    const std::string kind = job.spec.at("kind").get<std::string>();
    Painter p = findPainter(kind);
    if (!p) throw std::runtime_error("no kind named " + kind);
    p(canvas);
    // Cairo's drawing calls return no error; the context keeps it instead, so one check after the
    // painter is enough.
    if (cairo_status(canvas.cr()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(cairo_status_to_string(cairo_status(canvas.cr())));
}

Report generate(const Options& o) {
    // Declared first and so destroyed last, after the contact sheet's surfaces: cairo's reset
    // needs its objects gone.
    FontCachesReleased release;
    Report report;
    const Palette palette(readJsonFile(o.palette));
    const json presets = o.presets.empty() ? json::object() : readJsonFile(o.presets);
    const Plan plan = readManifests(o.manifests, presets);
    ContactSheet contact;
    auto attempt = [&](const std::string& path, auto&& work) {
        try {
            work();
        } catch (const std::exception& e) {
            report.errors.push_back(path + ": " + e.what());
        }
    };
    for (const auto& job : plan.images) {
        if (!wanted(o, job.path)) continue;
        attempt(job.path, [&] {
            Canvas canvas(job.width, job.height, palette, job.spec);
            paint(canvas, job);
            if (!o.contactSheet.empty()) contact.add(canvas, job.path);
            if (!o.dryRun) writeImage(canvas, o.out / job.path);
            // Reached once painting and any writing went through, so a failed entry is not
            // counted.
            ++report.images;
        });
    }
    for (const auto& sheet : plan.sheets) {
        if (!wanted(o, sheet.texture)) continue;
        attempt(sheet.texture, [&] {
            const int n = static_cast<int>(sheet.frames.size());
            // No wider than the frames need: 3 frames in 8 columns make 3 by 1. With no frames,
            // cols is still 1, which keeps the division below valid, and the atlas is one empty
            // cell.
            const int cols = std::min(sheet.columns, std::max(n, 1));
            const int rows = (n + cols - 1) / cols;
            const json none = json::object();
            Canvas atlas(cols * sheet.cellWidth, std::max(rows, 1) * sheet.cellHeight, palette,
                         none);
            for (int i = 0; i < n; ++i) {
                const ImageJob& job = sheet.frames[i].second;
                Canvas cell(job.width, job.height, palette, job.spec);
                // A frame that throws gives up the whole sheet: the error is reported under the
                // texture's path and no atlas is written.
                paint(cell, job);
                cairo_surface_flush(cell.surface());
                cairo_set_source_surface(atlas.cr(), cell.surface(), (i % cols) * sheet.cellWidth,
                                         (i / cols) * sheet.cellHeight);
                cairo_paint(atlas.cr());
            }
            if (!o.contactSheet.empty()) contact.add(atlas, sheet.texture);
            if (!o.dryRun) writeImage(atlas, o.out / sheet.texture);
            ++report.sheets;
        });
    }
    for (const auto& text : plan.texts) {
        if (!wanted(o, text.path)) continue;
        attempt(text.path, [&] {
            if (!o.dryRun) writeText(text.text, o.out / text.path);
            ++report.texts;
        });
    }
    // Written in a dry run too; dryRun holds back only the entries' own files.
    if (!o.contactSheet.empty()) contact.write(o.contactSheet, palette);
    return report;
}

}  // namespace artgen
