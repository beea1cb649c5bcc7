// The kernel-driver backend (ZELUSB_BACKEND=usblp) end to end, as real
// printers use it: libusbport.so and libzelusb.so, loaded by path, and
// zelstatus find and drive a printer that umockdev puts in place of /sys and
// /dev/usb/lp0 (mocked_printer.h), with the printer's side of every transfer
// scripted (printer_script.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/zelusb_fixture.h"
#include "support/child_process.h"
#include "usblp/mocked_printer.h"
#include "usblp/printer_script.h"
#include "usbport.h"
#include "zelusb.h"
#include "zelusb/usb_ids.h"

namespace zel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr const char* kDeviceId = "MFG:ZEL;MDL:M5;CMD:ZELRASTER;CLS:PRINTER;DES:ZEL M5 photo printer;";
constexpr int kToolLimitMs = 60000;

// Serial numbers differ between test processes: a printer's lock is named
// after its serial number and shared by every process on the machine.
std::string uniqueSerial() {
    char serial[9];
    std::snprintf(serial, sizeof serial, "ZU%06u", static_cast<unsigned>(getpid()) % 1000000u);
    return serial;
}

// The device path usbport gives a printer of ours with this serial number.
std::string devicePathOf(const std::string& serial) {
    char ids[32];
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", static_cast<unsigned>(ZELUSB_VENDOR_ID),
                  static_cast<unsigned>(ZELUSB_PRODUCT_ID2));
    return std::string("\\\\?\\usb#") + ids + "#" + serial + "#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
}

bool eventually(const std::function<bool()>& condition, milliseconds limit = seconds(10)) {
    const auto deadline = steady_clock::now() + limit;
    while (!condition()) {
        if (steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

// --- the printer's side

Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

// A status answer: the header, then 70 payload bytes, among them the states
// of the two print-job records (answer bytes 45 and 53).
Bytes statusAnswer(const AnswerHeader& header = {}, bool bothJobsActive = false) {
    Bytes payload(70, 0);
    if (bothJobsActive) payload[35] = payload[43] = 1;
    return normalAnswer(header, payload);
}

struct Medium {
    std::uint8_t code;
    std::uint16_t width, height;
};

// A medium's code, width and height, as the media list and the Print Command
// carry them (little-endian).
Bytes codeAndSize(const Medium& m) {
    return {m.code, static_cast<std::uint8_t>(m.width), static_cast<std::uint8_t>(m.width >> 8),
            static_cast<std::uint8_t>(m.height), static_cast<std::uint8_t>(m.height >> 8)};
}

// The media list: 1, 0, the count, then seven entries of ten bytes (code,
// width, height, a zero byte, layout, three zero bytes), `m` the only one.
Bytes mediaListAnswer(const Medium& m) {
    Bytes payload(73, 0);
    payload[0] = 1;
    payload[2] = 1;
    const Bytes entry = codeAndSize(m);
    std::copy(entry.begin(), entry.end(), payload.begin() + 3);
    return normalAnswer({}, payload);
}

// The exchanges of a page on `m`, up to the printer's acknowledgement of the
// Print Command: selecting the medium and checking the image size (a status
// query and the media list each), then the page open: four status queries
// (the lock's check, the status, the print-job list, the busy test), the
// pre-print data (none) and the Print Command of print ID 1.
void pageOpening(PrinterScript& script, const Medium& m) {
    for (int i = 0; i < 2; ++i)
        script.exchange(commands::kGetStatus, statusAnswer()).exchange({0x02, 0, 0, 0}, mediaListAnswer(m));
    for (int i = 0; i < 4; ++i) script.exchange(commands::kGetStatus, statusAnswer());
    script.exchange({0x0D, 0x40, 0, 0}, normalAnswer({}, {0, 0}));
    const Bytes size = slice(codeAndSize(m), 1, 5);
    Bytes print = {0x01, 0x40, 18, 0, /* print ID */ 1, /* copies */ 1, 0};
    print.insert(print.end(), size.begin(), size.end());
    const Bytes rest = {0, 0, 0, 0, 0, 0, 0, 0, /* tag 20 */ 2, 0, 0};
    print.insert(print.end(), rest.begin(), rest.end());
    script.exchange(print, normalAnswer());
}

Bytes pattern(std::size_t size) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

// --- the library's side

class KernelDriver : public Zelusb {
protected:
    void SetUp() override {
        if (!MockedPrinter::preloaded())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is "
                            "not installed: the kernel-driver tests need it";
        setenv("ZELUSB_BACKEND", "usblp", 1);
        unsetenv("ZELUSB_SYSFS_ROOT");  // /sys and /dev are the testbed's
        unsetenv("ZELUSB_DEV_ROOT");
        unsetenv("ZELUSB_DEBUG");
        setenv("ZELUSB_IO_TIMEOUT_MS", "5000", 1);
    }

    // libzelusb.so, loaded once the printer is on the testbed.
    void loadZelusb() {
        loadLibraries();
        setInfo = libs->fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo");
        imageformat = libs->fn<decltype(zelusb_imageformat)>("zelusb_imageformat");
        startpage = libs->fn<decltype(zelusb_startpage)>("zelusb_startpage");
        write = libs->fn<decltype(zelusb_write)>("zelusb_write");
        endpage = libs->fn<decltype(zelusb_endpage)>("zelusb_endpage");
    }

    void selectMedium(const Medium& m) {
        Bytes entry = codeAndSize(m);
        entry.resize(10);  // single image: layout 0
        unsigned int length = static_cast<unsigned int>(entry.size());
        unsigned short code = 0xFFFF;
        ASSERT_EQ(setInfo(0, entry.data(), &length, &code), 1) << code;
        ASSERT_EQ(imageformat(3, 3, 8, m.width, m.height, nullptr, &code), 1) << code;
    }

    // The printer's side of a page on `m`: the listing, the page's opening,
    // then `then`.
    void playPage(const Medium& m, const PrinterScript& then) {
        PrinterScript script = identification(printer.serial());
        pageOpening(script, m);
        printer.play(script.then(then).text());
    }

    // Opens the library and a page on `m`.
    void openPage(const Medium& m) {
        loadZelusb();
        unsigned short code = 0;
        ASSERT_EQ(open(&code), 1) << code;
        selectMedium(m);
        unsigned short id = 0;
        ASSERT_EQ(startpage(0, &id, &code), 1) << code;
        EXPECT_EQ(id, 1);
    }

    // True when the library no longer has the printer selected.
    bool deselected() {
        unsigned short code = 0;
        return select(255, &code) == 255;
    }

    MockedPrinter printer{uniqueSerial(), kDeviceId};
    decltype(&zelusb_setPrinterInfo) setInfo = nullptr;
    decltype(&zelusb_imageformat) imageformat = nullptr;
    decltype(&zelusb_startpage) startpage = nullptr;
    decltype(&zelusb_write) write = nullptr;
    decltype(&zelusb_endpage) endpage = nullptr;
};

// --- listing

// libusbport.so alone: the printer's device path with its ids and serial
// number from sysfs, its device ID from the driver, its presence.
TEST_F(KernelDriver, UsbportListsThePrinterWithItsSerialNumberAndDeviceId) {
    void* usbport = dlopen(ZELUSB_TEST_LIB_DIR "/libusbport.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(usbport, nullptr) << dlerror();
    const auto fn = [&](const char* name) { return dlsym(usbport, name); };
    const auto openDevice = reinterpret_cast<decltype(&SDKUsb_Open)>(fn("SDKUsb_Open"));
    const auto closeDevice = reinterpret_cast<decltype(&SDKUsb_Close)>(fn("SDKUsb_Close"));
    const auto name = reinterpret_cast<decltype(&SDKUsb_GetDeviceName)>(fn("SDKUsb_GetDeviceName"));
    const auto deviceId = reinterpret_cast<decltype(&SDKUsb_GetDeviceIDString)>(fn("SDKUsb_GetDeviceIDString"));
    const auto present = reinterpret_cast<decltype(&SDKUsb_CheckDevice)>(fn("SDKUsb_CheckDevice"));
    const auto reset = reinterpret_cast<decltype(&SDKUsb_ResetDevice)>(fn("SDKUsb_ResetDevice"));

    const int device = openDevice(0);
    ASSERT_EQ(device, 0);
    EXPECT_EQ(openDevice(1), -1);  // the only printer
    char path[USBPORT_DEVICE_PATH_SIZE] = {};
    ASSERT_EQ(name(device, path), 1);
    EXPECT_EQ(std::string(path), devicePathOf(printer.serial()));

    char id[1024] = {};
    int size = sizeof id;
    ASSERT_EQ(deviceId(device, id, &size), 1);
    EXPECT_EQ(std::string(id), kDeviceId);
    EXPECT_EQ(size, static_cast<int>(std::string(kDeviceId).size()) + 3);
    size = 0;
    ASSERT_EQ(deviceId(device, nullptr, &size), 1);  // the size needed
    EXPECT_EQ(size, static_cast<int>(std::string(kDeviceId).size()) + 3);

    EXPECT_EQ(present(device), 1);
    EXPECT_EQ(reset(device), 1);
    EXPECT_TRUE(eventually([&] { return printer.openDescriptors() == 1; }));

    printer.unplug();
    EXPECT_EQ(present(device), 0);
    EXPECT_EQ(deviceId(device, id, &size), 0);
    closeDevice(device);
    EXPECT_TRUE(eventually([&] { return printer.openDescriptors() == 0; }));
    dlclose(usbport);
}

// libzelusb.so: the first listing opens the printer, asks its serial number
// and sets its clock.
TEST_F(KernelDriver, TheLibraryListsThePrinterWithTheSerialNumberItAnswers) {
    printer.play(identification(printer.serial()).text());
    loadZelusb();
    unsigned short code = 0xFFFF;
    ASSERT_EQ(open(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    unsigned char serials[ZELUSB_SERIAL_LIST_SIZE] = {};
    ASSERT_EQ(listupSN(serials), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(serials), 8), printer.serial());
    unsigned char list[ZELUSB_LIST_SIZE] = {};
    ASSERT_EQ(listup(list), 1);
    EXPECT_EQ(select(list[0], &code), list[0]);
    close();
    EXPECT_TRUE(eventually([&] { return printer.openDescriptors() == 0; }));
}

// The device watcher asks the driver whether the printer is still there on
// every device event: one that is stays selected and answers.
TEST_F(KernelDriver, ADeviceEventLeavesAPrinterThatIsThereSelected) {
    printer.play(identification(printer.serial()).exchange(commands::kGetStatus, statusAnswer()).text());
    loadZelusb();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1) << code;
    const int checks = printer.presenceChecks();
    printer.announceChange();
    ASSERT_TRUE(eventually([&] { return printer.presenceChecks() > checks; }));
    EXPECT_FALSE(deselected());
    EXPECT_EQ(status(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    close();
}

// --- status

struct StatusCase {
    const char* name;
    Bytes answer;  // empty: the printer says nothing
    unsigned short code;
};

// One status query per state in turn, each answered through the node; the
// silent printer last, as nothing can follow it.
TEST_F(KernelDriver, StatusInEachState) {
    const std::vector<StatusCase> cases = {
        {"ready", statusAnswer(), ZELUSB_OK},
        {"stand-by", statusAnswer({.mode = 1}), ZELUSB_STANDBY},
        {"both jobs active", statusAnswer({}, true), ZELUSB_BUSY},
        {"busy", statusAnswer({.status = 0x21}), ZELUSB_BUSY},
        {"busy state 1", statusAnswer({.status = 0x31}), 2101},
        {"passing state", statusAnswer({.status = 0x63}), ZELUSB_OK},
        {"out of paper", statusAnswer({.status = 0x11, .category = 6, .detail = 8}), 2305},
        {"cover open", statusAnswer({.status = 0x11, .category = 6, .detail = 1}), 2309},
        {"mechanical error", statusAnswer({.status = 0x11, .category = 1, .detail = 5}), 4005},
        {"unknown status", statusAnswer({.status = 0x7F}), ZELUSB_E_UNDEFINED},
        {"error answer", errorAnswer(0x01), ZELUSB_E_PARAMETER},
        {"cut short", slice(statusAnswer(), 0, 6), ZELUSB_E_USB},
        {"silent", {}, ZELUSB_E_USB},
    };
    PrinterScript script = identification(printer.serial());
    for (const StatusCase& c : cases) {
        script.sends(commands::kGetStatus);
        if (!c.answer.empty()) script.answers(c.answer);
    }
    printer.play(script.text());
    loadZelusb();
    unsigned short code = 0;
    ASSERT_EQ(open(&code), 1) << code;
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer.empty()) setenv("ZELUSB_IO_TIMEOUT_MS", "300", 1);  // not to wait long for silence
        code = 0xFFFF;
        EXPECT_EQ(status(&code), c.code == ZELUSB_OK ? 1 : 0);
        EXPECT_EQ(code, c.code);
    }
    close();
}

// --- a page

constexpr Medium kSmall = {0x55, 128, 200};  // 384-byte rows, a page of 76800 bytes

// The page's bytes reach the printer exactly as the driver node took them:
// the status query after the page must find the printer waiting for a
// command, not for more page data.
TEST_F(KernelDriver, APageIsWrittenThroughTheDriverNode) {
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height);
    playPage(kSmall, PrinterScript().sends(page).exchange(commands::kGetStatus, statusAnswer({.status = 0x21})));
    openPage(kSmall);
    unsigned short code = 0;
    unsigned int length = static_cast<unsigned int>(page.size());
    EXPECT_EQ(write(page.data(), &length, &code), 1) << code;
    EXPECT_EQ(length, page.size());
    EXPECT_EQ(endpage(&code), 1);
    EXPECT_EQ(status(&code), 0);
    EXPECT_EQ(code, ZELUSB_BUSY);  // printing it
    close();
}

// Unplugged after the first rows: the library lets the printer go, the next
// write takes nothing, every descriptor is closed, and once the printer is
// back a new listing finds it and it answers.
TEST_F(KernelDriver, UnpluggedDuringAPage) {
    const Bytes page = pattern(std::size_t{kSmall.width} * 3 * kSmall.height);
    const std::size_t firstRows = 3 * 4096;  // 32 rows: three whole packets
    playPage(kSmall, PrinterScript().sends(slice(page, 0, firstRows)));
    const int descriptors = openDescriptors();
    openPage(kSmall);
    unsigned short code = 0;
    unsigned int length = firstRows;
    ASSERT_EQ(write(page.data(), &length, &code), 1) << code;

    printer.unplug();
    EXPECT_TRUE(eventually([&] { return deselected(); }));
    EXPECT_TRUE(eventually([&] { return printer.openDescriptors() == 0; }));
    length = static_cast<unsigned int>(page.size() - firstRows);
    EXPECT_EQ(write(page.data() + firstRows, &length, &code), 0);
    EXPECT_EQ(code, ZELUSB_E_NOT_RECOGNISED);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(endpage(&code), 1);

    // The first listing after the printer came back ends the cut-off page:
    // white for the rows that never came, then the job is cancelled, and a
    // status query marks the end of the answers that come back.
    PrinterScript back;
    back.sends(Bytes(page.size() - firstRows, 0xFF))
        .exchange({0x02, 0x40, 1, 0, 1}, normalAnswer())
        .exchange(commands::kGetStatus, statusAnswer());
    back.then(identification(printer.serial())).exchange(commands::kGetStatus, statusAnswer());
    const int beforePlug = openDescriptors();
    printer.plugBack(back.text());
    const int testbedGrowth = openDescriptors() - beforePlug;  // the new node's
    unsigned char list[ZELUSB_LIST_SIZE] = {};
    ASSERT_EQ(listup(list), 1);
    EXPECT_EQ(select(list[0], &code), list[0]);
    EXPECT_EQ(status(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    close();
    libs.reset();
    EXPECT_TRUE(eventually([&] { return printer.openDescriptors() == 0; }));
    EXPECT_EQ(openDescriptors(), descriptors + testbedGrowth);
}

// --- a node that cannot be had

// Another program has the node open: the driver refuses every other open.
TEST_F(KernelDriver, ANodeOpenElsewhereIsNoPrinterUntilItIsLetGo) {
    const int other = ::open("/dev/usb/lp0", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(eventually([&] { return printer.openDescriptors() == 1; }));
    loadZelusb();
    unsigned short code = 0;
    EXPECT_EQ(open(&code), 0);
    EXPECT_EQ(code, ZELUSB_E_NO_PRINTER);
    EXPECT_GE(printer.busyRefusals(), 1);
    close();

    // The other program is done: the application's next try finds it.
    ::close(other);
    ASSERT_TRUE(eventually([&] { return printer.openDescriptors() == 0; }));
    printer.play(identification(printer.serial()).text());
    EXPECT_EQ(open(&code), 1);
    EXPECT_EQ(code, ZELUSB_OK);
    close();
}

struct ToolRun {
    int status = -1;
    std::string errors;  // standard error only
};

// zelstatus of the build with ZELUSB_DEBUG=1, as the user nobody when
// `unprivileged` and the test runs as root. It inherits the preload and the
// testbed (UMOCKDEV_DIR).
ToolRun zelstatus(bool unprivileged) {
    std::string command = "exec env ZELUSB_DEBUG=1";
    if (unprivileged && geteuid() == 0) command += " setpriv --reuid=65534 --regid=65534 --clear-groups --";
    const ShellRun run = runShell(command + " " ZELUSB_TEST_BIN_DIR "/zelstatus 2>&1 >/dev/null", kToolLimitMs);
    return {run.status, run.output};
}

bool hasLine(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, end - from);
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
        from = end + 1;
    }
    return false;
}

// The node of a user outside its group: the kernel's node is group lp, mode
// 0660. Without root the test cannot give it away, so it takes every
// permission from its owner instead.
TEST_F(KernelDriver, ANodeWithoutPermissionIsNamedWithTheRefusal) {
    printer.openToEveryone();
    const fs::path node = printer.nodeFile();
    if (geteuid() == 0) {
        const group* lp = getgrnam("lp");
        ASSERT_EQ(chown(node.c_str(), 0, lp ? lp->gr_gid : 7), 0);
        ASSERT_EQ(chmod(node.c_str(), 0660), 0);
    } else {
        ASSERT_EQ(chmod(node.c_str(), 0), 0);
    }
    const ToolRun run = zelstatus(true);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(hasLine(run.errors, {"zelusb: SDKUsb_Open: /dev/usb/lp0: ", "Permission denied", "EACCES"}))
        << run.errors;
    EXPECT_TRUE(hasLine(run.errors, {"zelstatus: ", "1004"})) << run.errors;
    EXPECT_TRUE(hasLine(run.errors, {"zelstatus: /dev/usb/lp0", "add yourself to the group"})) << run.errors;
}

// This process holds the node: zelstatus is refused, says so, and advises.
TEST_F(KernelDriver, ANodeOpenElsewhereIsNamedWithTheRefusal) {
    const int other = ::open("/dev/usb/lp0", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(eventually([&] { return printer.openDescriptors() == 1; }));
    const ToolRun run = zelstatus(false);
    ::close(other);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(hasLine(run.errors, {"zelusb: SDKUsb_Open: /dev/usb/lp0: ", "EBUSY"})) << run.errors;
    EXPECT_TRUE(hasLine(run.errors, {"zelstatus: ", "1004"})) << run.errors;
    EXPECT_TRUE(hasLine(run.errors, {"zelstatus: /dev/usb/lp0 is held by another program"})) << run.errors;
}

} // namespace
} // namespace zel::test
