// The parts of zelprintd without a server: its settings and their safe
// defaults, the printer's media as IPP media, and what a printer state means
// to IPP.
#include <gtest/gtest.h>

#include <set>

#include "printer-app/ipp_media.h"
#include "printer-app/printer_condition.h"
#include "printer-app/server_settings.h"
#include "printer-app/supplies.h"
#include "zelusb.h"

namespace zelprintd {
namespace {

// The first field tells root from a user and the second is the home directory. The third is a
// state home, empty here; the XDG_STATE_HOME case below fills it in.
const Places kUser{false, "/home/ann", ""};
const Places kRoot{true, "/root", ""};

TEST(ServerSettings, DefaultsListenOnThisMachineWithTlsAndLogin) {
    // No options at all, so every setting takes its default.
    const ServerSettings s = readSettings({}, kUser);
    EXPECT_EQ(s.listen, std::vector<std::string>{"localhost"});
    EXPECT_TRUE(s.tls);
    EXPECT_EQ(s.authService, "login");
    EXPECT_EQ(s.port, 8000);
    EXPECT_TRUE(s.printerProfile.empty());
}

TEST(ServerSettings, StateSpoolAndLogGoToTheStandardPlacesOrTheGivenDirectory) {
    // As root, the state goes under /var/lib and the log to "-". A user's state goes under
    // ~/.local/state unless a state home is given. state-directory replaces both roots, while
    // spool-directory and log-file replace only their own path.
    struct Case {
        const char* what;
        std::map<std::string, std::string> options;
        Places places;
        std::string state, spool, log;
    } cases[] = {
        {"service", {}, kRoot, "/var/lib/zelprintd/zelprintd.state", "/var/spool/zelprintd", "-"},
        {"user", {}, kUser, "/home/ann/.local/state/zelprintd/zelprintd.state",
         "/home/ann/.local/state/zelprintd/spool", "/home/ann/.local/state/zelprintd/zelprintd.log"},
        {"user with XDG_STATE_HOME", {}, Places{false, "/home/ann", "/srv/state"},
         "/srv/state/zelprintd/zelprintd.state", "/srv/state/zelprintd/spool", "/srv/state/zelprintd/zelprintd.log"},
        {"given directory, also as root", {{"state-directory", "/tmp/t1"}}, kRoot, "/tmp/t1/zelprintd.state",
         "/tmp/t1/spool", "/tmp/t1/zelprintd.log"},
        {"spool and log named", {{"spool-directory", "/s"}, {"log-file", "syslog"}}, kUser,
         "/home/ann/.local/state/zelprintd/zelprintd.state", "/s", "syslog"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.what);
        const ServerSettings s = readSettings(c.options, c.places);
        EXPECT_EQ(s.stateFile, c.state);
        EXPECT_EQ(s.spoolDirectory, c.spool);
        EXPECT_EQ(s.logFile, c.log);
    }
}

TEST(ServerSettings, NoTlsNoLoginAndOtherListenersOnlyWhenAsked) {
    // Port 0 is accepted, as is a listen list of more than one host.
    const ServerSettings s = readSettings({{"no-tls", "yes"},
                                           {"no-login", "yes"},
                                           {"listen", "localhost,192.0.2.7"},
                                           {"server-port", "0"}},
                                          kUser);
    EXPECT_FALSE(s.tls);
    EXPECT_TRUE(s.authService.empty());
    EXPECT_EQ(s.listen, (std::vector<std::string>{"localhost", "192.0.2.7"}));
    EXPECT_EQ(s.port, 0);
    // An explicit "no" keeps TLS and login on.
    const ServerSettings kept = readSettings({{"no-tls", "no"}, {"no-login", "no"}}, kUser);
    EXPECT_TRUE(kept.tls);
    EXPECT_EQ(kept.authService, "login");
}

TEST(ServerSettings, UnusableValuesAreRefused) {
    // In order: a port above 65535, a port with trailing characters, a flag neither yes nor no, a
    // listen list with no names, a relative state directory and an unknown log level.
    const std::map<std::string, std::string> bad[] = {
        {{"server-port", "65536"}}, {{"server-port", "80x"}},     {{"no-tls", "maybe"}},
        {{"listen", ","}},          {{"state-directory", "rel"}}, {{"log-level", "loud"}},
    };
    for (const auto& options : bad) EXPECT_THROW(readSettings(options, kUser), SettingsError);
    // With no state directory given, an empty home directory leaves no place for state and is
    // refused.
    EXPECT_THROW(readSettings({}, Places{false, "", ""}), SettingsError);
}

TEST(IppMedia, EachMediumHasAUniqueNameAndExactlyItsPixelsAt300Dpi) {
    // The last field is 2 or 3 for the media whose names below carry -2up or -3up, and 0
    // otherwise.
    const std::vector<zelprint::Medium> media = {{'A', 1844, 1240, 0}, {'B', 1844, 2492, 0}, {'0', 1844, 1236, 2},
                                                 {'1', 1844, 1536, 2}, {'2', 1844, 1836, 2}, {0x40, 1844, 1236, 3}};
    std::set<std::string> names;
    for (const IppMedium& m : ippMedia(media)) {
        names.insert(m.name);
        // At 300 dpi, 1844 pixels are 1844 × 25.4 / 300 = 156.125 mm, named 156.13; 1240 pixels
        // give 104.99 mm.
        EXPECT_EQ(dotsFor(m.width), m.medium.width) << m.name;
        EXPECT_EQ(dotsFor(m.length), m.medium.height) << m.name;
    }
    // Media '0' and 0x40 share 1844 × 1236 pixels, so unique names need more than the size.
    EXPECT_EQ(names.size(), media.size());
    EXPECT_EQ(ippMedium(media[0]).name, "custom_zel-a_156.13x104.99mm");
    EXPECT_EQ(ippMedium(media[2]).name, "custom_zel-0-2up_156.13x104.65mm");
    EXPECT_EQ(ippMedium(media[5]).name, "custom_zel-40-3up_156.13x104.65mm");
    // Rounding to hundredths of a millimetre must never lose a pixel: each count from 1 to 4999
    // survives the round trip.
    for (unsigned pixels = 1; pixels < 5000; ++pixels) ASSERT_EQ(dotsFor(hundredthsOfMm(pixels)), pixels);
}

TEST(IppMedia, AJobsMediumIsFoundByNameThenBySizeEitherWayRound) {
    const auto media = ippMedia({{'A', 1844, 1240, 0}, {'0', 1844, 1236, 2}, {0x40, 1844, 1236, 3}});
    // An exact name wins even when no size is given.
    EXPECT_EQ(findMedium(media, "custom_zel-40-3up_156.13x104.65mm", 0, 0), &media[2]);
    EXPECT_EQ(findMedium(media, "", 15613, 10499), &media[0]);
    // An unknown name falls back to the size, here turned round.
    EXPECT_EQ(findMedium(media, "na_letter_8.5x11in", 10499, 15613), &media[0]);
    EXPECT_EQ(findMedium(media, "", 15613, 10465), &media[1]);  // the first of two of that size
    // When neither the name nor the size matches, the result is nullptr.
    EXPECT_EQ(findMedium(media, "na_letter_8.5x11in", 21590, 27940), nullptr);
}

// reasonsFor maps a printer status to IPP printer-state-reasons, and waitsForPrinter says whether
// a job waits for the printer. Stand-by, busy and in use add no reason but still wait.
TEST(PrinterCondition, StatesBecomeReasonsAndWaits) {
    struct Case {
        unsigned short status;
        pappl_preason_t reasons;
        bool waits;
    } cases[] = {
        {ZELUSB_OK, PAPPL_PREASON_NONE, false},
        {ZELUSB_E_NO_PAPER, PAPPL_PREASON_MEDIA_EMPTY, true},
        {ZELUSB_E_NO_RIBBON, PAPPL_PREASON_MARKER_SUPPLY_EMPTY, true},
        {ZELUSB_E_PAPER_JAM, PAPPL_PREASON_MEDIA_JAM, true},
        {ZELUSB_E_COVER_OPEN, PAPPL_PREASON_DOOR_OPEN, true},
        {ZELUSB_E_USB, PAPPL_PREASON_OFFLINE, true},
        {ZELUSB_E_NOT_RECOGNISED, PAPPL_PREASON_OFFLINE, true},
        {ZELUSB_E_NO_SUCH_PRINTER, PAPPL_PREASON_OFFLINE, true},
        {ZELUSB_STANDBY, PAPPL_PREASON_NONE, true},  // takes jobs: woken first
        {ZELUSB_BUSY, PAPPL_PREASON_NONE, true},
        {ZELUSB_E_PRINTER_IN_USE, PAPPL_PREASON_NONE, true},
        {ZELUSB_PASSING_RIBBON_TAKEUP, PAPPL_PREASON_NONE, false},
        {2310, PAPPL_PREASON_OTHER, true},
        {ZELUSB_E_PAPER_SIZE, PAPPL_PREASON_OTHER, false},
        {ZELUSB_E_PARAMETER, PAPPL_PREASON_OTHER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(reasonsFor(c.status), c.reasons);
        // Every reason produced lies within kDeviceReasons.
        EXPECT_EQ(reasonsFor(c.status) & ~kDeviceReasons, 0u);
        EXPECT_EQ(waitsForPrinter(c.status), c.waits);
    }
}

TEST(Supplies, MediaLevelFromPrintsLeftAndRibbonFromTheState) {
    pappl_supply_t s[2];
    // With room for two, it fills media and ribbon and returns 2; 200 prints left give a media
    // level of 50.
    ASSERT_EQ(suppliesFor(ZELUSB_OK, 200, 2, s), 2);
    EXPECT_EQ(s[0].level, 50);
    EXPECT_STREQ(s[0].description, "Media (200 prints left)");
    EXPECT_EQ(s[1].type, PAPPL_SUPPLY_TYPE_INK_RIBBON);
    EXPECT_EQ(s[1].level, 50);
    // The state alone sets a level to 0: no ribbon empties the ribbon and no paper empties the
    // media, whatever the prints left.
    suppliesFor(ZELUSB_E_NO_RIBBON, 200, 2, s);
    EXPECT_EQ(s[1].level, 0);
    suppliesFor(ZELUSB_E_NO_PAPER, 200, 2, s);
    EXPECT_EQ(s[0].level, 0);
    // A prints-left of -1 passes through as level -1.
    suppliesFor(ZELUSB_OK, -1, 2, s);
    EXPECT_EQ(s[0].level, -1);
    // Room for only one entry returns 0.
    EXPECT_EQ(suppliesFor(ZELUSB_OK, 5, 1, s), 0);
}

} // namespace
} // namespace zelprintd
