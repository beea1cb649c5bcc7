// Control commands of the printer model: the words after the printer number
// of "zelsim ctl --dir D PRINTER WORDS...", handled by PrinterModel::onControl
// (unplug and plug are handled by the device side before they get here).
// kControlWordsHelp is the reference text; the command line's --help prints it.
#pragma once

#include <string>
#include <vector>

namespace zelsim {

class PrinterModel;

inline constexpr const char kControlWordsHelp[] = R"(Printer control words (numbers are decimal or 0x-hexadecimal):

Inspect
  show                      the printer's state: serial number, status and mode
                            bytes, error, clock, job records, data phase, answer
                            faults, firmware, counters, stored settings
  captures                  pages and firmware received, with their files and CRC-32
  media                     the media list
  universal                 the canned answers of the universal command
  help                      this text

Conditions (shown in the header of every answer)
  status BYTE               status byte (answer byte 7): 0 ready, 0x21 "!" busy,
                            0x31..0x37 "1".."7" busy states, 0x61..0x6F "a".."o"
                            passing states, 0x11 printer error (see error)
  error CATEGORY DETAIL     printer error: status byte 0x11 with category and
                            detail in answer bytes 2 and 3; added to the error log
  ready                     status byte 0, no error
  mode BYTE                 mode byte (answer byte 6); 1 is stand-by
  standby | wakeup          mode byte 1 | 0
  busy on|off               both print-job records report an active job; a
                            "Print Command" is refused with error class "!"
  (unplug | plug            handled by the device side)

Answer faults (each is used up by one answer)
  delay N MS                send the next N answers MS milliseconds late
  drop N                    carry out the next N commands but send no answer
  badlength N DELTA         the next N answers carry DELTA extra zero bytes (DELTA
                            negative: lack -DELTA bytes); their length field is unchanged
  errorclass N CLASS [CATEGORY DETAIL]
                            do not carry out the next N commands; answer each with
                            an error answer of class CLASS (and category, detail)
  faults clear              forget the pending answer faults
  clear                     ready, awake, not busy, no pending answer faults

Settings
  set print-time MS         printing time per copy
  set rewrite-time MS       how long status "7" lasts after a program update with reset
  set diag-time MS          how long a self-diagnosis runs
  set block-size N          data bytes per data block after a size answer (1..510)
  set preprint-bytes N      bytes of pre-print data
  set byte70 V              status answer byte 70
  set byte76 V              status answer byte 76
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

Data
  abort                     end the data phase in progress (its page job is cancelled)
)";

// Runs one control command on `printer` of `model`; returns the text to show.
// Throws std::invalid_argument for an unknown or malformed command.
std::string runControlWords(PrinterModel& model, int printer, const std::vector<std::string>& words);

} // namespace zelsim
