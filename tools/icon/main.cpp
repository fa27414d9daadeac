// veldrane_icon DIR SIZE...: writes the game's icon as DIR/SIZExSIZE/apps/veldrane.png, the
// layout of the desktop's hicolor icon theme, for the install.
#include "engine/render/ImageFile.h"
#include "tools/icon/GameIcon.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Handles one size at a time, so a bad size or failed write ends the run with the earlier icons
// already on disk. Exit code 2 means bad arguments, 1 a failed write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: veldrane_icon DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int i = 2; i < argc; ++i) {
        // atoi gives 0 for text that is not a number, so the range check rejects that too.
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "veldrane_icon: size %s is not 8-1024\n", argv[i]);
            return 2;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = root / dim / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!eng::ImageFile::writePNG(dir / "veldrane.png", size, size, GameIcon::draw(size))) {
            std::fprintf(stderr, "veldrane_icon: cannot write %s\n", (dir / "veldrane.png").c_str());
            return 1;
        }
    }
    return 0;
}
