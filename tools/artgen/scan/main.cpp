// fw-resscan: lists what the layouts and the code name, and which of those files are
// missing or not what they are named as.
//   fw-resscan --root .             every reference, one a line: kind, name, sizes, where
//   fw-resscan --root . --missing   only the missing or wrong ones
#include <CLI/CLI.hpp>
#include <cstdio>

#include "artgen/scan/ResourceScan.h"

int main(int argc, char** argv) {
    CLI::App app{"Lists the resource files that layouts and code name"};
    std::string root = ".";
    bool missing = false;
    app.add_option("--root", root, "the source tree's root");
    app.add_flag("--missing", missing, "list only missing or wrong files");
    CLI11_PARSE(app, argc, argv);
    const std::filesystem::path base(root);
    resscan::References refs;
    resscan::scanLayouts(base / "res", refs);
    resscan::scanCode(base / "src", refs);
    int bad = 0;
    for (const auto& [key, r] : refs) {
        std::string why;
        const bool ok =
            resscan::holdsKind(base / "res" / resscan::fileOf(r.kind, r.name), r.kind, &why);
        if (!ok) ++bad;
        if (missing && ok) continue;
        std::string sizes;
        for (auto [w, h] : r.sizes) sizes += std::to_string(w) + "x" + std::to_string(h) + " ";
        std::printf("%s\t%s\t%s\t%s%s\n", resscan::kindName(r.kind), r.name.c_str(),
                    sizes.empty() ? "-" : sizes.c_str(), r.where.begin()->c_str(),
                    ok ? "" : ("\t" + why).c_str());
    }
    std::fprintf(stderr, "resscan: %zu names, %d missing or wrong\n", refs.size(), bad);
    return bad ? 1 : 0;
}
