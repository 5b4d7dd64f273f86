// The JPEG writer over libjpeg, compressing in memory and writing the file in one piece.
#include "pictures/jpeg_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace pictures {
namespace {

struct FreeDeleter {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

}  // namespace

bool write_jpeg(const Image& image, const std::filesystem::path& path) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // The standard handler exits on a libjpeg error, which fails the build step as it should.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);

    unsigned char* buffer = nullptr;
    unsigned long buffer_size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &buffer_size);

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
    // No chroma subsampling: piece edges against coloured squares stay crisp at 70 pixels.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }

    jpeg_start_compress(&cinfo, TRUE);
    const auto row_bytes = static_cast<std::size_t>(image.width) * 3;
    std::vector<JSAMPLE> row(row_bytes);  // libjpeg takes rows it may write to
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto first =
            image.rgb.begin() + static_cast<std::ptrdiff_t>(cinfo.next_scanline * row_bytes);
        std::copy(first, first + static_cast<std::ptrdiff_t>(row_bytes), row.begin());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const std::unique_ptr<unsigned char, FreeDeleter> owned(buffer);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(owned.get()),
               static_cast<std::streamsize>(buffer_size));
    file.close();
    return !file.fail();
}

}  // namespace pictures
