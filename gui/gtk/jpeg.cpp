// JPEG decoding and encoding with libjpeg, whose errors come back here instead of ending the
// process.
#include "gui/gtk/jpeg.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <memory>

#include "gui/picture_header.h"

namespace gui {
namespace {

// libjpeg's default error_exit ends the process; ours jumps back to the caller. Only C frames
// of libjpeg lie between the setjmp and the longjmp.
struct ErrorManager {
    // base comes first so that the err pointer libjpeg holds can be cast back to the whole
    // ErrorManager in jump_back.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Stands in for error_exit: it returns 1 from the setjmp in decode_jpeg or encode_jpeg, whose
// branch destroys the libjpeg object and reports failure.
[[noreturn]] void jump_back(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Replaces output_message, so libjpeg's warnings and error texts print nothing.
void stay_silent(j_common_ptr /*info*/) {}

// Must be assigned to info.err before jpeg_create_*, because creation already reports through it.
// jpeg_std_error fills in every default first, and only two of them are then overridden.
jpeg_error_mgr* install(ErrorManager& errors) {
    jpeg_error_mgr* base = jpeg_std_error(&errors.base);
    base->error_exit = jump_back;
    base->output_message = stay_silent;
    return base;
}

// Source: the whole file in memory. Running out of bytes means a truncated file.
struct MemorySource {
    // base comes first for the cast in fill_input_buffer. ran_out is set once libjpeg asks for
    // bytes beyond the file, and decode_jpeg refuses the picture afterwards.
    jpeg_source_mgr base;
    bool ran_out;
};

// The end-of-image marker, handed to libjpeg in place of the bytes that are missing.
constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

void init_source(j_decompress_ptr /*info*/) {}

// The whole file is in the buffer from the start, so any call here means it is used up. Returning
// TRUE with the marker lets libjpeg finish the picture. Returning FALSE would ask it to suspend
// instead.
boolean fill_input_buffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<MemorySource*>(info->src);
    source->ran_out = true;
    source->base.next_input_byte = kEndOfImage;  // lets libjpeg stop cleanly
    source->base.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

// A skip past the end takes the marker's 2 bytes per refill. With 10 bytes left, skipping 15
// consumes 10, then 2, then 2, then advances 1 into the marker, and sets ran_out. A count of zero
// or less does nothing.
void skip_input_data(j_decompress_ptr info, long count) {
    jpeg_source_mgr& source = *info->src;
    while (count > static_cast<long>(source.bytes_in_buffer)) {
        count -= static_cast<long>(source.bytes_in_buffer);
        fill_input_buffer(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

// Nothing is freed here, because the bytes belong to the caller's span.
void term_source(j_decompress_ptr /*info*/) {}

// Destination: a growing byte vector.
struct VectorDestination {
    jpeg_destination_mgr base;
    // Points at the Encoder's bytes, which this destination grows and trims.
    std::vector<unsigned char>* bytes;
};

// The size of the first output block in bytes. Each later block doubles the vector.
constexpr std::size_t kFirstBlock = 16384;

// libjpeg writes straight into the vector's storage, starting with a first block of kFirstBlock
// bytes.
void init_destination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    destination->bytes->resize(kFirstBlock);
    destination->base.next_output_byte = destination->bytes->data();
    destination->base.free_in_buffer = destination->bytes->size();
}

// libjpeg calls this only when the buffer is full, so used is the whole size. The vector doubles
// from 16384 to 32768, and writing resumes at 16384. The pointer is rebuilt from data() because
// resize may move the storage.
boolean empty_output_buffer(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    const std::size_t used = destination->bytes->size();
    destination->bytes->resize(used * 2);
    destination->base.next_output_byte = destination->bytes->data() + used;
    destination->base.free_in_buffer = destination->bytes->size() - used;
    return TRUE;
}

// This trims the unwritten tail: a 32768-byte vector with 1000 bytes free ends at 31768 bytes.
void term_destination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<VectorDestination*>(info->dest);
    destination->bytes->resize(destination->bytes->size() - destination->base.free_in_buffer);
}

// Everything that must survive a longjmp lives on the heap, where it is not clobbered.
struct Decoder {
    jpeg_decompress_struct info;
    ErrorManager errors;
    MemorySource source;
    // If a later error returns early, the Decoder's unique_ptr frees this picture with the rest.
    GObjectPtr<GdkPixbuf> picture;
};

struct Encoder {
    jpeg_compress_struct info;
    ErrorManager errors;
    VectorDestination destination;
    std::vector<unsigned char> bytes;
    std::vector<JSAMPLE> row;
};

}  // namespace

// The order matters. The error manager is installed, then setjmp is set, then the object is
// created. From then on any libjpeg error lands in the setjmp branch and yields nullptr.
GObjectPtr<GdkPixbuf> decode_jpeg(std::span<const unsigned char> bytes) {
    const auto decoder = std::make_unique<Decoder>();
    decoder->info.err = install(decoder->errors);
    if (setjmp(decoder->errors.jump) != 0) {
        jpeg_destroy_decompress(&decoder->info);
        return nullptr;
    }
    jpeg_create_decompress(&decoder->info);
    decoder->source.base.next_input_byte = bytes.data();
    decoder->source.base.bytes_in_buffer = bytes.size();
    decoder->source.base.init_source = init_source;
    decoder->source.base.fill_input_buffer = fill_input_buffer;
    decoder->source.base.skip_input_data = skip_input_data;
    decoder->source.base.resync_to_restart = jpeg_resync_to_restart;
    decoder->source.base.term_source = term_source;
    decoder->source.ran_out = false;
    decoder->info.src = &decoder->source.base;

    // With TRUE, a stream that holds no image is an error, which jumps back.
    jpeg_read_header(&decoder->info, TRUE);
    // Judged before anything is allocated: a few hundred bytes may declare gigabytes.
    if (!is_decodable_size({static_cast<int>(decoder->info.image_width),
                            static_cast<int>(decoder->info.image_height)})) {
        jpeg_destroy_decompress(&decoder->info);
        return nullptr;
    }
    // Asking for RGB output makes libjpeg convert greyscale to three components. Other cases are
    // caught by the check on output_components below.
    decoder->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder->info);
    decoder->picture.reset(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8,
                                          static_cast<int>(decoder->info.output_width),
                                          static_cast<int>(decoder->info.output_height)));
    // The pixbuf has 3 bytes per pixel and no alpha, so any other component count would overrun or
    // misplace its rows.
    if (!decoder->picture || decoder->info.output_components != 3) {
        jpeg_destroy_decompress(&decoder->info);
        return nullptr;
    }
    guchar* const pixels = gdk_pixbuf_get_pixels(decoder->picture.get());
    const int stride = gdk_pixbuf_get_rowstride(decoder->picture.get());
    // Each scanline is decoded in place into the pixbuf. A row starts at scanline × stride,
    // because the pixbuf's stride may exceed width × 3.
    while (decoder->info.output_scanline < decoder->info.output_height) {
        JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(decoder->info.output_scanline) * stride;
        jpeg_read_scanlines(&decoder->info, &row, 1);
    }
    jpeg_finish_decompress(&decoder->info);
    jpeg_destroy_decompress(&decoder->info);
    // A truncated file still decodes to the end through the fake marker, so it is only refused
    // here, after the picture has been filled in.
    if (decoder->source.ran_out) {
        return nullptr;
    }
    return std::move(decoder->picture);
}

// Uses the same setjmp pattern as decode_jpeg, and returns nullopt on any libjpeg error.
std::optional<std::vector<unsigned char>> encode_jpeg(const GdkPixbuf* picture, int quality) {
    const auto encoder = std::make_unique<Encoder>();
    encoder->info.err = install(encoder->errors);
    if (setjmp(encoder->errors.jump) != 0) {
        jpeg_destroy_compress(&encoder->info);
        return std::nullopt;
    }
    jpeg_create_compress(&encoder->info);
    encoder->destination.bytes = &encoder->bytes;
    encoder->destination.base.init_destination = init_destination;
    encoder->destination.base.empty_output_buffer = empty_output_buffer;
    encoder->destination.base.term_destination = term_destination;
    encoder->info.dest = &encoder->destination.base;

    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    // The channel count steps over alpha. With 4 channels, pixel 2 reads bytes 8, 9 and 10 and
    // skips byte 11.
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* const pixels = gdk_pixbuf_read_pixels(picture);
    encoder->info.image_width = static_cast<JDIMENSION>(width);
    encoder->info.image_height = static_cast<JDIMENSION>(height);
    // libjpeg always receives 3-component RGB rows, whatever the pixbuf holds.
    encoder->info.input_components = 3;
    encoder->info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder->info);
    // Quality must come after jpeg_set_defaults, which resets the tables. TRUE limits the table
    // values to baseline 8-bit entries.
    jpeg_set_quality(&encoder->info, quality, TRUE);
    jpeg_start_compress(&encoder->info, TRUE);
    // One row buffer is reused for every scanline.
    encoder->row.resize(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const guchar* source = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                encoder->row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] =
                    source[x * channels + c];
            }
        }
        JSAMPROW row = encoder->row.data();
        jpeg_write_scanlines(&encoder->info, &row, 1);
    }
    // Finishing flushes the last data and calls term_destination, which trims bytes to the written
    // length.
    jpeg_finish_compress(&encoder->info);
    jpeg_destroy_compress(&encoder->info);
    // The bytes are moved out before the Encoder is freed on return.
    return std::move(encoder->bytes);
}

}  // namespace gui
