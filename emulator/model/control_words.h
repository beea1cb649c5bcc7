// Control commands of the printer model: the words after the printer number
// of "zelsim ctl --dir D PRINTER WORDS...", handled by PrinterModel::onControl
// (unplug and plug are handled by the device side before they get here).
// kControlWordsHelp is the reference text; the command line's --help prints it.
#pragma once

#include <string>
#include <vector>

namespace zelsim {

// A forward declaration is enough here because runControlWords only takes PrinterModel by
// reference, so this header does not need the model's definition.
class PrinterModel;

// The raw string literal lets the quotes in the text stand unescaped. It ends at the first `)"`,
// so the text must never contain that pair. Because the array is inline constexpr, every
// translation unit that includes this header shares one definition. The text begins right after
// the opening delimiter, so its first line is the heading, and it ends with a newline before the
// closing delimiter. The array's size counts the terminating zero byte.
inline constexpr const char kControlWordsHelp[] = R"(Printer control words (numbers are decimal or 0x-hexadecimal):

Inspect
  show                      the printer's state: serial number, status and mode
                            bytes, error, clock, job records, data phase, answer
                            faults, firmware, counters, stored settings
  captures                  pages and firmware received, with their files and CRC-32
  eeprom                    the 256 EEPROM bytes and the backup block last sent
                            with Set EEPROM Backup Parameter, in hexadecimal
  media                     the media list
  universal                 the canned answers of the universal command
  help                      this text

Conditions (shown in the header of every answer; a printer error or a busy
state, "!" or "1".."7", also stops the job that prints: the copies printed
stay, the copy under way prints again from its start once the state is left,
and no waiting job starts meanwhile)
  status BYTE               status byte (answer byte 7): 0 ready, 0x21 "!" busy,
                            0x31..0x37 "1".."7" busy states, 0x61..0x6F "a".."o"
                            passing states, 0x11 printer error (see error)
  error CATEGORY DETAIL     printer error: status byte 0x11 with category and
                            detail in answer bytes 2 and 3; added to the error log
  ready                     status byte 0, no error: a stopped job goes on
  mode BYTE                 mode byte (answer byte 6); 1 is stand-by
  standby | wakeup          mode byte 1 | 0
  busy on|off               both print-job records report an active job; a
                            "Print Command" is refused with error class "!"
  (unplug | plug            handled by the device side)

Answer faults (they add up; each hits the next N commands it applies to and is
used up by them; "faults clear" forgets them)
  delay N MS                send the answers MS milliseconds late
  drop N                    carry out the commands but send no answer (nor data blocks)
  badlength N DELTA         the answers carry DELTA extra zero bytes (DELTA negative:
                            lack -DELTA bytes); their length field is unchanged
  payload N DELTA           the answers carry DELTA more payload bytes (continuing
                            "payload byte i is i mod 256"), or -DELTA fewer (DELTA
                            up to 65535), and their payload-length field tells
                            the new length
  errorclass N CLASS [CATEGORY DETAIL]
                            do not carry out the commands; answer each with an
                            error answer of class CLASS (and category, detail)
  count N VALUE             the count field reads VALUE, the entries that follow
                            stay: media list (payload byte 2, low byte of VALUE),
                            error log (payload bytes 0-1), size answers of "Read
                            Tone Curve Command" and Get Pre-Print Data (payload
                            bytes 0-1; the data blocks stay)
  jobstate N STATE          answers to "Get Printer ID Status Command" report job
                            state STATE (payload bytes 7-8), e.g. 0x0200
  blocks N drop BLOCK       after a size answer, the data blocks from number BLOCK
                            on are not sent (1: none is sent)
  blocks N short BLOCK [LEN]
                            data block BLOCK is sent as its first LEN bytes (0 or 1,
                            default 1); the blocks after it follow
  blocks N count BLOCK VALUE
                            data block BLOCK carries VALUE in its count byte (byte 1)
  blocks N trickle MS       each data block after a size answer comes MS milliseconds
                            after the one before it (a printer that trickles its data)
  garbage N [BYTES]         carry out the commands, but answer each with BYTES bytes
                            0xA5 (1..512, default 16) and no data blocks: no answer kind, a
                            length field that disagrees
  after K FAULT...          any fault above that lets K commands (of any kind)
                            pass first: "after 1 errorclass 1 0x31" leaves the
                            next command alone and refuses the one after it
  after K unplug            let K commands pass, carry out the next one and, instead
                            of answering it, unplug the printer (until "plug")
  faults clear              forget the pending answer faults
  clear                     ready, awake, not busy, no pending answer faults

Settings
  set print-time MS         printing time per copy
  set rewrite-time MS       how long status "7" lasts after a program update with reset
  set diag-time MS          how long a self-diagnosis runs
  set data-timeout MS       a data phase that gets no bytes for MS milliseconds ends
                            (incomplete, a page's job is cancelled), so a command
                            sent without its data is not taken as data; 0 (the
                            default): data phases wait for their bytes
  set block-size N          data bytes per data block after a size answer (1..510)
  set preprint-bytes N      bytes of pre-print data
  set byte70 V              status answer byte 70
  set byte76 V              status answer byte 76
  set dump-name HEX         file name bytes of the dump block (at most 8, hexadecimal,
                            padded with zero bytes; "-": "DUMPnnnn", the default)
  media clear               empty the media list
  media add CODE WIDTH HEIGHT LAYOUT
                            add a medium; HEIGHT is the printed sheet (the print
                            length), LAYOUT 0 single image, 2 or 3 panels
  media default             the default media list
  universal REQUEST PAYLOAD canned answer of the universal command; REQUEST and
                            PAYLOAD are hexadecimal bytes ("4C4F4E47"), "-" for none
  universal REQUEST fill N  canned answer of N payload bytes 00 01 02 ...
  universal clear           no canned answers: every request is echoed
  universal default         the default canned answers

Printer memory
  errorlog clear            empty the error log (the status byte stays)
  errorlog add CATEGORY DETAIL [N]
                            N (default 1, at most 100) new entries at the top of
                            the error log, without a printer error; the log keeps
                            the newest 100
  job PRINTID COPIES        a job that needs no page data takes a job record and
                            prints (or waits); refused when both records are active

Data
  abort                     end the data phase in progress (its page job is cancelled)
)";

// Runs one control command on `printer` of `model`; returns the text to show.
// Throws std::invalid_argument for an unknown or malformed command.
std::string runControlWords(PrinterModel& model, int printer, const std::vector<std::string>& words);

} // namespace zelsim
