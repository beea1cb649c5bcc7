// The emulator's devices read from a directory tree the test builds: the
// device at one position is the device the whole list has there, also when
// entries before it cannot be read and when the position is past the end.
#include "usbport/backends/sim/sim_enumerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace zel::usbport::sim {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// An entry with the identity files named by `files` ("vps": vendor, product,
// serial).
void makeEntry(const fs::path& dir, const std::string& name, const std::string& files) {
    fs::create_directories(dir / name);
    if (files.find('v') != std::string::npos) writeFile(dir / name / "idVendor", "1209\n");
    if (files.find('p') != std::string::npos) writeFile(dir / name / "idProduct", "0002\n");
    if (files.find('s') != std::string::npos) writeFile(dir / name / "serial", "S" + name + "\n");
}

TEST(SimEnumeration, TheDeviceAtAPositionIsTheWholeListsDeviceThere) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
    } cases[] = {
        {"no directory", {}},
        {"one printer", {{"printer000", "vps"}}},
        {"unreadable entries first and between",
         {{"printer000", "vp"}, {"printer001", "vps"}, {"printer002", "ps"}, {"printer003", "vps"}}},
        {"hidden entry and files are no devices", {{".printer000", "vps"}, {"printer001", "vps"}}},
        {"name order, not creation order", {{"printer002", "vps"}, {"printer000", "vps"}, {"printer001", "vps"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel::test::TempDir tmp;
        const fs::path dir = tmp.path() / "sim";
        for (const auto& [name, files] : c.entries) makeEntry(dir, name, files);
        if (!c.entries.empty()) writeFile(dir / "printer999", "a file, not an entry");
        const auto all = enumerateSim(dir.string());
        for (std::size_t i = 0; i < all.size() + 3; ++i) {
            const auto one = simDeviceAt(dir.string(), i);
            ASSERT_EQ(one.has_value(), i < all.size()) << "position " << i;
            if (one) {
                EXPECT_EQ(one->serial, all[i].serial) << "position " << i;
            }
        }
    }
}

} // namespace
} // namespace zel::usbport::sim
