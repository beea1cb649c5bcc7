// libcolorxform.so on the diagnostics channel: a profile file it cannot read
// names the file and the system error, and one LittleCMS refuses brings
// LittleCMS's own message. The library is loaded with ZELUSB_DEBUG set, as
// an application would run it.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "colorxform.h"
#include "support/temp_dir.h"

namespace {

// Standard error of the calling process, caught in a file while it lives.
class CaughtStderr {
public:
    explicit CaughtStderr(const std::string& file) : file_(file) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* f = std::fopen(file.c_str(), "w");
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    std::string release() {
        dup2(saved_, 2);
        close(saved_);
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string file_;
    int saved_ = -1;
};

TEST(ColourDiagnostics, UnreadableFilesAndLittleCmsRefusalsAreTold) {
    setenv("ZELUSB_DEBUG", "1", 1);
    zel::test::TempDir tmp;
    // A header and an empty tag directory, without the "acsp" signature:
    // whole enough for the file check, refused by LittleCMS.
    const std::string unsigned_ = (tmp / "unsigned.icc").string();
    std::string bytes(132, '\0');
    bytes[3] = static_cast<char>(132);
    std::ofstream(unsigned_, std::ios::binary) << bytes;
    const std::string missing = (tmp / "missing.icc").string();

    void* library = dlopen(ZELUSB_TEST_LIB_DIR "/libcolorxform.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto open = reinterpret_cast<decltype(&SDKCMOpenProfile)>(dlsym(library, "SDKCMOpenProfile"));
    ASSERT_NE(open, nullptr);
    CaughtStderr caught((tmp / "stderr").string());
    SDKCMProfile profile{};
    const int missingResult = open(missing.c_str(), &profile);
    const int unsignedResult = open(unsigned_.c_str(), &profile);
    const std::string said = caught.release();
    dlclose(library);

    EXPECT_NE(missingResult, 0);
    EXPECT_NE(unsignedResult, 0);
    EXPECT_NE(said.find("zelusb: SDKCMOpenProfile: " + missing + ": fopen: No such file or directory (ENOENT)\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("zelusb: colour matching: LittleCMS: error "), std::string::npos) << said;
    EXPECT_NE(said.find("signature"), std::string::npos) << said;
}

} // namespace
