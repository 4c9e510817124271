// Build-time tool: turns the window icon's PNG sizes into raw pixel arrays in a C++ source, so
// the game shows its icon without loading image decoders at start-up.
// Usage: embed_icon_pixels OUTPUT.cpp PNG...
#include <QImage>
#include <QString>
#include <cstdio>
#include <vector>

// Reads every PNG before it opens the output, so an unreadable image ends the run with status 1
// and leaves an existing output file untouched. It then writes one array for each image, a table
// of their sizes and pointers in argument order, and a function that returns the table.
int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp PNG...\n", argv[0]);
        return 2;
    }
    std::vector<QImage> images;
    for (int i = 2; i < argc; ++i) {
        // A failed load stays null through the conversion, so one check covers both. The format
        // makes each pixel 0xAARRGGBB.
        images.push_back(
            QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32));
        if (images.back().isNull()) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Made by embed_icon_pixels from the icon's PNG files; not to be edited.\n");
    std::fprintf(out, "#include \"app/icon_pixels.h\"\n\nnamespace {\n");
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        std::fprintf(out, "const unsigned int icon%zu[] = {", i);
        // Lines break every 8 pixels counted across rows: in a 12-pixel-wide image, before pixel 8
        // of row 0 and pixel 4 of row 1.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                std::fprintf(out, "%s0x%08xu,", (y * image.width() + x) % 8 ? "" : "\n    ",
                             image.pixel(x, y));
        std::fprintf(out, "\n};\n");
    }
    std::fprintf(out, "const IconPixels icons[] = {\n");
    for (std::size_t i = 0; i < images.size(); ++i)
        std::fprintf(out, "    {%d, %d, icon%zu},\n", images[i].width(), images[i].height(), i);
    std::fprintf(out,
                 "};\n\n}  // namespace\n\nstd::span<const IconPixels> WindowIconPixels() { return "
                 "icons; }\n");
    // Closing writes out the text still buffered, so a failure here must fail the build step.
    return std::fclose(out) == 0 ? 0 : 1;
}
