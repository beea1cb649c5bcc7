/*
 * zelusb.h - printer-control library for the USB dye-sublimation photo printer.
 *
 * Every function works on behalf of the calling thread. A thread is bound to
 * one of up to 100 session slots by zelusb_open, zelusb_openDownload,
 * zelusb_selectPrinter or zelusb_selectPrinterSN, and by the listing calls
 * zelusb_listupPrinter and zelusb_listupPrinterSN (while the first session
 * has a printer selected); until then most functions
 * answer ZELUSB_E_NO_SESSION (1501). An application that drives the library
 * from several threads first calls zelusb_MakeThread with the number of
 * threads, then lets each thread call zelusb_open.
 *
 * Conventions:
 *  - Functions returning int return 1 for success and 0 for failure unless
 *    said otherwise.
 *  - The last parameter `result` receives a ZELUSB_* result code. It may be
 *    NULL; the code is then not written.
 *  - Values passed through these functions are in host byte order.
 *  - All buffers belong to the caller. Where a function writes into a buffer
 *    without taking its size, the size the caller must provide is given below
 *    and in the ZELUSB_*_SIZE constants.
 *
 * Original ordinals are kept as documentation beside each function; on Linux
 * functions are found by name only.
 */
#ifndef ZELUSB_H
#define ZELUSB_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZELUSB_BUILDING)
#define ZELUSB_API __attribute__((visibility("default")))
#else
#define ZELUSB_API
#endif
/* The original exports used the platform's standard calling convention; on
 * Linux there is only one, so this is empty. */
#define ZELUSB_CALL

/* ---------------------------------------------------------------- results */

enum {
    ZELUSB_OK = 0,                      /* success */
    ZELUSB_E_MEMORY = 1000,             /* memory full: an allocation failed */
    ZELUSB_E_USBPORT = 1002,            /* libusbport.so cannot be loaded or lacks an entry point */
    ZELUSB_E_COLORXFORM = 1003,         /* libcolorxform.so cannot be loaded or lacks an entry point,
                                           or a colour-matching step found it not loaded */
    ZELUSB_E_NO_PRINTER = 1004,         /* the first enumeration found no printer: the USB port cannot be opened */
    ZELUSB_E_FILE = 1005,               /* a named file cannot be opened or read completely */
    ZELUSB_E_PARAMETER = 1006,          /* parameter error (also an error answer of class 1) */
    ZELUSB_E_NO_SUCH_PRINTER = 1008,    /* no printer with the given device index or serial number */
    ZELUSB_E_IMAGEFX = 1009,            /* libimagefx.so cannot be loaded or lacks an entry point */
    ZELUSB_E_PRINTER_IN_USE = 1500,     /* the printer is used by another process or thread:
                                           its lock could not be taken within 500 ms */
    ZELUSB_E_NO_SESSION = 1501,         /* the calling thread has no session slot (none bound, none free) */
    ZELUSB_E_SLOT_BOUND = 1502,         /* sessions cannot be released: a slot is still bound to a thread */
    ZELUSB_E_NOT_RECOGNISED = 2000,     /* no printer selected, or the selected device is no longer open */
    ZELUSB_BUSY = 2100,                 /* the printer is busy */
    ZELUSB_BUSY_1 = 2101,               /* 2101..2107: busy, in one of seven particular states */
    ZELUSB_BUSY_7 = 2107,
    ZELUSB_STANDBY = 2150,              /* the printer is in stand-by; tone-curve and LED operations refuse to run */
    ZELUSB_PASSING_FIRST = 2200,        /* 2200..2209 and 2212..2216: the command was accepted while the
                                           printer reports a passing state */
    ZELUSB_PASSING_RIBBON_TAKEUP = 2202,/* the ink ribbon is being taken up */
    ZELUSB_PASSING_PANEL_IN_USE = 2204, /* the operator panel is in use */
    ZELUSB_PASSING_INITIALISING = 2205, /* the printer is initialising after power-on */
    ZELUSB_PASSING_LAST = 2216,
    ZELUSB_JOB_NO_STATE = 2300,         /* a job-status answer that names no particular state */
    ZELUSB_E_PAPER_SIZE = 2301,         /* the requested paper size is not available on the selected printer */
    ZELUSB_E_PRINTER_FIRST = 2303,      /* 2303..2310 and 2315..2318: printer error conditions */
    ZELUSB_E_NO_PAPER = 2305,           /* no paper */
    ZELUSB_E_NO_RIBBON = 2306,          /* no ink ribbon */
    ZELUSB_E_PAPER_JAM = 2307,          /* paper jam */
    ZELUSB_E_COVER_OPEN = 2309,         /* cover open */
    ZELUSB_E_PRINTER_LAST = 2318,
    ZELUSB_E_UNDEFINED = 2504,          /* undefined error: an answer that fits no rule, or a failed wait
                                           on the printer's lock */
    ZELUSB_E_USB = 2600,                /* USB communication error: a transfer failed, timed out, or an
                                           answer had the wrong length */
    ZELUSB_E_FW_SYNTAX = 3001,          /* firmware file syntax error (also printer error 5/1) */
    ZELUSB_E_FW_CHECKSUM = 3002,        /* checksum error in the firmware file (also printer error 5/2) */
    ZELUSB_E_FW_ADDRESS = 3003,         /* the firmware file uses an address range that cannot be used
                                           (also printer error 5/3) */
    ZELUSB_E_FW_FLASH_WRITE1 = 3105,    /* flash writing error 1 */
    ZELUSB_E_FW_FLASH_WRITE2 = 3106,    /* flash writing error 2 */
    ZELUSB_E_FW_FLASH_WRITE3 = 3107,    /* flash writing error 3 */
    ZELUSB_E_DOWNLOAD_START = 3200,     /* switching to download start mode failed */
    ZELUSB_E_FW_DOWNLOAD_MODE = 3201,   /* flash download mode error */
    ZELUSB_E_FW_FLASH_ERASE = 3202,     /* flash erasing error */
    ZELUSB_E_FW_DATA_ADDRESS = 3203,    /* firmware data address error */
    ZELUSB_E_CATEGORY5_BASE = 3000,     /* 3000..3255: printer error of category 5, 3000 + detail byte */
    ZELUSB_E_CATEGORY1_BASE = 4000,     /* 4000..4255: printer error of category 1, 4000 + detail byte */
    ZELUSB_E_CATEGORY2_BASE = 4100,     /* 4100..4355: printer error of category 2 */
    ZELUSB_E_CATEGORY3_BASE = 4200,     /* 4200..4455: printer error of category 3 */
    ZELUSB_E_CATEGORY4_BASE = 4300,     /* 4300..4555: printer error of category 4; the ranges overlap,
                                           so a code alone does not name its category */
    ZELUSB_E_ANSWER_FD = 4051,          /* also the code of an error answer of class 0xFD */
    ZELUSB_DIAGNOSIS_RUNNING = 8000     /* the printer is executing its self-diagnostic test */
};

/* Families of codes without a constant for each: true when code belongs to
 * the family (code is evaluated more than once). libzelresult names a code of
 * a family that has no constant of its own by the family's name. */
#define ZELUSB_BUSY_STATE(code) ((code) >= ZELUSB_BUSY_1 && (code) <= ZELUSB_BUSY_7)
#define ZELUSB_PASSING_STATE(code) \
    (((code) >= ZELUSB_PASSING_FIRST && (code) <= 2209) || ((code) >= 2212 && (code) <= ZELUSB_PASSING_LAST))
#define ZELUSB_E_PRINTER(code) \
    (((code) >= ZELUSB_E_PRINTER_FIRST && (code) <= 2310) || ((code) >= 2315 && (code) <= ZELUSB_E_PRINTER_LAST))
#define ZELUSB_E_CATEGORY5(code) ((code) >= ZELUSB_E_CATEGORY5_BASE && (code) <= ZELUSB_E_CATEGORY5_BASE + 255)
#define ZELUSB_E_CATEGORY1_4(code) ((code) >= ZELUSB_E_CATEGORY1_BASE && (code) <= ZELUSB_E_CATEGORY4_BASE + 255)

/* ----------------------------------------------------------- buffer sizes */

enum {
    ZELUSB_MAX_PRINTERS = 128,          /* device indexes 0..127; 255 means "no printer" */
    ZELUSB_NO_PRINTER_INDEX = 255,
    ZELUSB_LIST_SIZE = 128,             /* zelusb_listupPrinter, zelusb_statusAll list and codes */
    ZELUSB_SERIAL_SIZE = 8,             /* one serial number */
    ZELUSB_SERIAL_LIST_SIZE = 1024,     /* zelusb_listupPrinterSN: 128 serial numbers of 8 bytes */
    ZELUSB_PRINT_ID_STATUS_SIZE = 8,    /* zelusb_getPrintIDStatus status */
    ZELUSB_TABLE_SIZE = 256,            /* one tone table of zelusb_makeGamma, zelusb_getGamma, zelusb_setIcctable */
    ZELUSB_FILTER_SIZE = 9,             /* sharpening filter of zelusb_setmtf and zelusb_getMtf (ints) */
    ZELUSB_TONE_CURVE_SIZE = 1536,      /* bytes of one printer tone curve */
    ZELUSB_CUT_LIST_SIZE = 73,          /* count byte + 36 unaligned 16-bit positions */
    ZELUSB_LAMINATE_PATTERN_SIZE = 8929536, /* zelusb_setLaminatePattern mode 0 */
    ZELUSB_EEPROM_BACKUP_SIZE = 256,    /* zelusb_setEepromBackupParameter block */
    ZELUSB_PARAMETER_SIZE = 4,          /* zelusb_getParameter value */
    ZELUSB_DIAGNOSTIC_RESULT_MAX = 47,  /* zelusb_getDiagnostic copies at most this many bytes */
    ZELUSB_ANSWER_PAYLOAD_MAX = 290,    /* largest payload of one printer answer:
                                           zelusb_command_diagnostic's buffer must hold it */
    ZELUSB_RAW_ANSWER_SIZE = 512,       /* zelusb_SendCommand's answer buffer must hold this many bytes */
    ZELUSB_UNIVERSAL_MAX = 250,         /* zelusb_universal_command: most command bytes */
    ZELUSB_UNIVERSAL_ANSWER_SIZE = 256, /* zelusb_universal_command's answer buffer */
    ZELUSB_DEVICE_PATH_SIZE = 260       /* a device path with its terminating NUL */
};

/* ------------------------------------------------------------- lifecycle */

/* [1] Raise the number of usable session slots to count (at most 100, never
 * lowered) and open a session for each new slot. Returns 0 and changes nothing
 * when count is below the current slot count or above 100. */
ZELUSB_API int ZELUSB_CALL zelusb_MakeThread(unsigned short count);

/* [2] Open every session, enumerate the printers once per process, bind the
 * calling thread and start the device watcher. Results: 0, 1000, 1002, 1003,
 * 1004, 1009, 1501. */
ZELUSB_API int ZELUSB_CALL zelusb_open(unsigned short *result);

/* [3] Unbind the calling thread; the last thread to close releases every
 * session, closes every printer and stops the device watcher. */
ZELUSB_API void ZELUSB_CALL zelusb_close(void);

/* [4] Release every session while no thread is bound. Results: 0, 1502. */
ZELUSB_API int ZELUSB_CALL zelusb_ReleaseThread(unsigned short *result);

/* [31] Count of bound slots and the slot count; either pointer may be NULL.
 * Always returns 1. */
ZELUSB_API int ZELUSB_CALL zelusb_AttachThreadCount(unsigned short *bound_threads,
                                                     unsigned short *slot_count);

/* [50] zelusb_open for firmware download: colour matching is not loaded and
 * the download components are added; argument is kept for the download. */
ZELUSB_API int ZELUSB_CALL zelusb_openDownload(int argument, unsigned short *result);

/* ------------------------------------------------- discovery and selection */

/* [5] Enumerate the printers into list[128] (device indexes from position 0,
 * 0xFF elsewhere). Returns the number listed. Like the selection, it binds the
 * calling thread to a free slot when the first session has a printer
 * selected; no session's selection changes. */
ZELUSB_API short ZELUSB_CALL zelusb_listupPrinter(unsigned char list[128]);

/* [6] Enumerate and write the listed printers' 8-byte serial numbers into
 * serials[1024] (0xFF elsewhere). Returns the number listed. Binds the
 * calling thread as zelusb_listupPrinter does. An enumeration waits at most
 * one second for a printer that another thread or process holds (while it
 * prints a page): such a printer is listed with eight zero bytes as its
 * serial number until a later enumeration can read it. */
ZELUSB_API short ZELUSB_CALL zelusb_listupPrinterSN(unsigned char serials[1024]);

/* [7] Select a printer by device index (255: re-check the current selection).
 * Returns the selected index or 255. Results: 0, 1008, 1501. */
ZELUSB_API unsigned char ZELUSB_CALL zelusb_selectPrinter(unsigned char device_index,
                                                           unsigned short *result);

/* [8] Select a printer by its 8-byte serial number (NULL: refresh the copy of
 * the current selection). Returns the session's 8-byte copy of the selected
 * serial number, or NULL. Results: 0, 1008, 1501. */
ZELUSB_API const unsigned char *ZELUSB_CALL zelusb_selectPrinterSN(const unsigned char serial[8],
                                                                    unsigned short *result);

/* ------------------------------------------------------- printer information */

/* [9] Read printer information by tag. length: in, the room in buffer; out,
 * the bytes returned. A NULL buffer asks for the tag's size (the status query
 * still runs first). Never writes more than *length bytes.
 *
 * Tags and their sizes: 0 media list (103), 2 USB ids and model name (23),
 * 3 firmware records (153), 4 counters (32), 5 counters (40), 7 error
 * category and detail (2), 8 mode code (1), 16 print-job records (18),
 * 26 serial number stored at listing (8), 30/65/70/75 parameters 80/63/62/84
 * (1), 31 status byte 76 (1), 40 self-diagnosis results (10), 50 error log
 * (61), 60 status byte 70 (6), 200..217 parameters (4), 400 extension
 * counters (44), 999 the printer's serial number (8).
 *
 * The media list (tag 0, 103 bytes, little-endian numbers):
 *   byte 0        passed on from the printer
 *   byte 1        0
 *   byte 2        n, the number of media entries (at most 10 are filled in)
 *   bytes 3+10*i  entry i, for i below n, 10 bytes each:
 *     byte 0      media code, a character ('A', '0') or a byte (0x40)
 *     bytes 1-2   image width in pixels
 *     bytes 3-4   image height in pixels: on panel media the height of one
 *                 panel (the image one zelusb_write takes), not of the sheet
 *     byte 5      0
 *     byte 6      layout: 0 one image per sheet; 2 or 3 panels per sheet
 *                 (the first written goes to the bottom, the last to the top)
 *     bytes 7-9   0
 * An entry is chosen by handing its 10 bytes back to zelusb_setPrinterInfo
 * with tag 0. For example, an entry 41 34 07 D8 04 00 00 00 00 00 is medium
 * 'A', 1844 x 1240 pixels, one image per sheet.
 *
 * Copy rules: most tags copy min(*length, size) bytes and set *length to that
 * count. Tags 30, 40, 65, 70 and 75 copy min(*length, bytes received) (10 for
 * tag 40) and leave *length as it came. Tags 4 and 5 with *length of 28 or
 * less do not ask for the extension counters.
 *
 * Returns 1, or 0 with *length 0: unknown tag, the status query reports 2000
 * or a communication error, or an exchange failed (tags 3 and 50 may then
 * have written the records read before the failure). When the printer's lock
 * cannot be taken, returns 0 and leaves *length untouched. No result code;
 * returns 0 when the thread has no session. */
ZELUSB_API int ZELUSB_CALL zelusb_getPrinterInfo(unsigned short tag, void *buffer,
                                                  unsigned int *length);

/* [21] Write printer information or a page setting by tag; data points to a
 * value of the tag's width, in host byte order. *length is read by tags 0 and
 * 26 only.
 *   0   page format: a 10-byte media request (code, width, height, -, layout
 *       mode) that must equal an entry of the media list (tag 0), which reports
 *       panel media by their panel height; *length at least 10.
 *   20  16 bits, 21/23/29/99 8 bits: kept for the next pages, nothing sent.
 *   26  8 bytes, *length exactly 8: the printer's serial number.
 *   30, 65, 70, 75: 8 bits; 200..217: 16 bits unsigned, 8 bits signed or 32
 *       bits as the parameter has it; 301: 16 bits, 0 or 1.
 * Results: 0, 1006 (bad length or value, NULL data, unknown tag; nothing is
 * sent), 2301 (no such medium, or the media list cannot be read), 1500, 2000,
 * 2504 (printer lock), the printer's answer codes, 2600. */
ZELUSB_API int ZELUSB_CALL zelusb_setPrinterInfo(unsigned short tag, const void *data,
                                                  unsigned int *length, unsigned short *result);

/* [68] Writes 0 to result first. Returns 3 when the selected printer is the
 * supported model, else 0; 1501 when the thread has no session. */
ZELUSB_API int ZELUSB_CALL zelusb_GetModelName(unsigned short *result);

/* --------------------------------------------------------------- status */

/* [15] Status of the selected printer: 0 ready, or the condition's code. */
ZELUSB_API int ZELUSB_CALL zelusb_status(unsigned short *result);

/* [16] Status of each printer of list (ends at 255, at most 128 entries) into
 * codes[128]: the status query's code, or 2000 for an index that names no
 * open printer. Only the entries before the first 255 are written. The
 * thread's selection is restored afterwards (with none before, the last
 * printer queried stays selected). Returns 1 when at least one code is 0. A
 * thread without a session gets 1501 in every entry up to the first list
 * entry 255. */
ZELUSB_API int ZELUSB_CALL zelusb_statusAll(const unsigned char list[128], unsigned short codes[128]);

/* [32] Status of a page (job id from zelusb_startpage; 0: printer state only)
 * into status[8]: three 16-bit values from the printer and a 16-bit state code
 * (2300 no particular state or no such job, 2212 finished, 2200..2216 the
 * printer's passing state, 0 otherwise), host byte order. status is left
 * alone on failure, except that a failed printer-state read leaves 2600 in
 * it. Results: 0, 1006 (a job of another printer, or status NULL), 1500,
 * 2000, 2504, 2600. */
ZELUSB_API int ZELUSB_CALL zelusb_getPrintIDStatus(unsigned short job_id, unsigned char status[8],
                                                    unsigned short *result);

/* -------------------------------------------------------- device control */

/* Every function here takes the selected printer's lock (1500, 2000, 2504
 * when it cannot) and reports a failed transfer as 2600; a printer's error
 * answer gives its code. */

/* [24] Cancel the job of job_id, or both jobs for 0xFFFF (success when at
 * least one cancel was acknowledged). 1006 for a job of another printer; a
 * print id in neither job record succeeds without sending anything. */
ZELUSB_API int ZELUSB_CALL zelusb_cancelCopies(unsigned short job_id, unsigned short *result);
/* [19] Pass mode to the printer's stand-by command (no status check). */
ZELUSB_API int ZELUSB_CALL zelusb_WakeUpStandby(unsigned char mode, unsigned short *result);
/* [27] Flash the LED; in stand-by (2150) or with the printer unreachable
 * (2600) nothing is sent. */
ZELUSB_API int ZELUSB_CALL zelusb_blinkLED(unsigned short *result);
/* [28] Reset the printer, also in stand-by; 2600 without sending when the
 * printer is unreachable. */
ZELUSB_API int ZELUSB_CALL zelusb_resetPrinter(unsigned short *result);
/* [29] list: 73 bytes (count byte, 36 unaligned 16-bit positions in host byte
 * order) or NULL for no cut list. A count of 0 gives 1006 and sends nothing;
 * the kept list is cleared either way. The code is the printer's, unfolded. */
ZELUSB_API int ZELUSB_CALL zelusb_setCutList(const unsigned char *list, unsigned short *result);
/* [30] mode 0 sends the 8929536-byte pattern (NULL pattern: 1006); mode 2
 * resets it; any other mode is 1006 and sends nothing. */
ZELUSB_API int ZELUSB_CALL zelusb_setLaminatePattern(unsigned short mode, const void *pattern,
                                                      unsigned short *result);
/* [74] Send a laminate file to update target kind. Results: 1006 without a
 * file name, 1005 when the file cannot be opened or read, or is empty
 * (nothing is sent for an empty file), 1000 when it does not fit in memory. */
ZELUSB_API int ZELUSB_CALL zelusb_update_laminate(unsigned char kind, const char *file,
                                                   unsigned short *result);
/* [25] curve 0 resets, curves 1 and 2 send 1536 bytes from curve; selector
 * must be 1. 1006 for another curve or selector (or curve data NULL), 2150 in
 * stand-by. */
ZELUSB_API int ZELUSB_CALL zelusb_setPrinterToneCurve(unsigned short curve_type, unsigned short selector,
                                                       const void *curve, unsigned short *result);
/* [26] Read curve 1 or 2 (selector 1) into curve: the size the printer
 * announces, never more than 1536 bytes (ZELUSB_TONE_CURVE_SIZE), which the
 * buffer must hold. A block whose count byte disagrees with its data gives
 * 2600 with 1; a failed or empty block ends the read with 2600 and 0, the
 * buffer holding the blocks received before. 1006 for another curve or
 * selector, 2150 in stand-by. */
ZELUSB_API int ZELUSB_CALL zelusb_getPrinterToneCurve(unsigned short curve_type, unsigned short selector,
                                                       unsigned short *curve, unsigned short *result);

/* ------------------------------------------------------------- printing */

/* [10] Describe the page's image: format 3 (R G B) or 4 (B G R), 3 bytes per
 * pixel, 8 bits each; width x height must be an entry of the selected
 * printer's media list (one panel's size on panel media), which is read
 * from the printer under its lock. data is not used. Results: 0, 1006 (a
 * bad argument, a size not in the list, or the list cannot be read), 1500,
 * 2000, 2504 (the printer cannot be taken), 1501. */
ZELUSB_API int ZELUSB_CALL zelusb_imageformat(unsigned short format, unsigned short bytes_per_pixel,
                                               unsigned short bits_per_component, unsigned short width,
                                               unsigned short height, const unsigned char *data,
                                               unsigned short *result);
/* [14] Copy count of the next Print Commands; zelusb_endpage sets it back
 * to 1. */
ZELUSB_API int ZELUSB_CALL zelusb_copies(unsigned short copies, unsigned short *result);
/* [17] Start a page; job_id receives device index * 256 + print id. The
 * printer's lock is held until zelusb_endpage, which the same thread must call. */
ZELUSB_API int ZELUSB_CALL zelusb_startpage(unsigned short print_option, unsigned short *job_id,
                                             unsigned short *result);
/* [18] Close the page: the copy count goes back to 1, collected panels are
 * forgotten and the printer's lock is released. Sends nothing. */
ZELUSB_API int ZELUSB_CALL zelusb_endpage(unsigned short *result);
/* [20] Send pixels of the open page: 3 bytes per pixel in the order of the
 * image format, rows back to back. length: in, the bytes at data; out, the
 * bytes taken: all of them on success, 0 on any failure. On single-image
 * media NULL data or a length of 0 sends nothing and succeeds. On two- and
 * three-panel media each call carries exactly one panel (width x panel
 * height x 3 bytes); the sheet goes to the printer with its last panel, and
 * a page holds one sheet. Results: 0; 1006 (a panel of another length, or a
 * panel after the page's sheet was complete: nothing sent); 1000; 2000 (no
 * printer selected, nothing sent); 2600 (a transfer failed); 1501. */
ZELUSB_API int ZELUSB_CALL zelusb_write(const unsigned char *data, unsigned int *length,
                                         unsigned short *result);

/* ------------------------------------------------ colour and sharpening */

/* [11] filter: 9 ints, or NULL. No session: nothing happens. */
ZELUSB_API void ZELUSB_CALL zelusb_setmtf(const int filter[9]);
/* [12] gamma times 100; each table (256 bytes) may be NULL. No session: nothing happens. */
ZELUSB_API void ZELUSB_CALL zelusb_makeGamma(unsigned short gamma_x100, unsigned char table1[256],
                                              unsigned char table2[256], unsigned char table3[256]);
/* [13] Colour settings of the next pages: two RGB ICC profile files (source,
 * destination; both NULL: no colour matching), the rendering intent (option
 * 0..2, any other value 0) and six 256-entry tables, three applied before the
 * profiles and three after them (NULL: identity). Results: 0, 1003, 1005
 * (a profile cannot be opened or used), 1006 (one profile alone, or one that
 * is not RGB); on failure no colour matching is left in force. */
ZELUSB_API int ZELUSB_CALL zelusb_setIcctable(const char *first_profile, const char *second_profile,
                                               unsigned short option,
                                               const unsigned char table1[256], const unsigned char table2[256],
                                               const unsigned char table3[256], const unsigned char table4[256],
                                               const unsigned char table5[256], const unsigned char table6[256],
                                               unsigned short *result);
/* [22] Read three 256-entry tables from a gamma file (a NULL table is read
 * past). Results: 0, 1005 (no file, or it cannot be opened or holds fewer
 * than 768 bytes). */
ZELUSB_API int ZELUSB_CALL zelusb_getGamma(const char *file, unsigned char table1[256],
                                            unsigned char table2[256], unsigned char table3[256],
                                            unsigned short *result);
/* [23] Read a 9-coefficient sharpening filter from a text file (NULL file:
 * the identity filter, 100 in the middle). Results: 0, 1005 (the file cannot
 * be opened or holds fewer than nine integers; those read stay written),
 * 1006 (filter NULL: nothing is read or written). */
ZELUSB_API int ZELUSB_CALL zelusb_getMtf(const char *file, int filter[9], unsigned short *result);
/* [40] Colour-adjust a caller's image of width x height R G B pixels in
 * place, with the 16-byte settings read from settings_file: tone, ICC
 * matching with the two profiles, saturation and channel curves, unsharp
 * mask. The colour world the ICC step builds stays in force for later pages,
 * also when the image is empty. option has no effect. Results: 0, 1000,
 * 1003, 1005 (settings file or a profile), 1006. */
ZELUSB_API int ZELUSB_CALL zelusb_color_adjustment(const char *settings_file, const char *first_profile,
                                                    const char *second_profile, unsigned short width,
                                                    unsigned short height, unsigned char *image, int option,
                                                    unsigned short *result);
/* [41] zelusb_color_adjustment with the 16 settings bytes in memory at
 * settings_file, range-checked (1006 when a value is out of range). */
ZELUSB_API int ZELUSB_CALL zelusb_color_adjustmentEx(const char *settings_file, const char *first_profile,
                                                      const char *second_profile, unsigned short width,
                                                      unsigned short height, unsigned char *image, int option,
                                                      unsigned short *result);

/* ------------------------------------------------------------- firmware */

/* [35] Send a firmware file under the printer lock. kind bits 0-3: 1 USB
 * controller (exactly 49,152 bytes, first byte 0xC2), 2 MAIN (more than 20
 * bytes), 3 DSP (at least 61,339 bytes), 4 TABLE (more than 20 bytes), any
 * other value is the update target itself; bit 4: reset flag. */
ZELUSB_API int ZELUSB_CALL zelusb_updateFirmware(unsigned char kind, const char *file, unsigned short *result);
/* [51] Start download mode on the selected printer: modes 0, 1, 2 announce
 * `length` bytes with an Update Command (target = mode, reset flag = option),
 * mode 6 with a USB firmware download command (low 16 bits of length); any
 * other mode: 1006. 3200 when the start fails. The download functions need
 * a session opened with zelusb_openDownload (otherwise 1006). */
ZELUSB_API int ZELUSB_CALL zelusb_startDlMode(unsigned char mode, unsigned char option, int length,
                                               unsigned short *result);
/* [52] End download mode: nothing is sent. */
ZELUSB_API int ZELUSB_CALL zelusb_endDlMode(unsigned short *result);
/* [53] Send *count more bytes of the image (continuing where the previous call
 * stopped) in chunks of at most 4096 bytes; *count becomes the bytes sent.
 * A negative count: 1006, nothing sent. */
ZELUSB_API int ZELUSB_CALL zelusb_continue(const void *image, int *count, unsigned short *result);
/* [54] Build a firmware image from an S-record file; release it with
 * zelusb_disposMotFile. Writes the image size and byte sum (0 on failure)
 * and, on success only, the low and high address. Returns NULL on failure:
 * 1005 (the file cannot be read, or ends inside a record), 3001, 3002, 3003
 * (syntax, checksum, address), 1000; 1006 for a NULL file or in a session not
 * opened with zelusb_openDownload; 1501 without a session. */
ZELUSB_API unsigned char *ZELUSB_CALL zelusb_newMotFile(const char *file, int *size, int *sum, int *low,
                                                        int *high, unsigned short *result);
/* [55] Release an image of zelusb_newMotFile; NULL or no session: nothing
 * happens. */
ZELUSB_API void ZELUSB_CALL zelusb_disposMotFile(unsigned char *image);

/* ----------------------------------------------------------- maintenance */

/* Maintenance operations. Unless said otherwise each takes the selected
 * printer's lock (2000 no printer selected, 1500 lock busy, 2504 the wait
 * failed; nothing is sent then), sends one command and reads one answer. An
 * error answer reports its code (class 1: 1006); a failed or timed-out
 * transfer 2600. No thread session: 1501. */

/* [36] Clear the printer's error log. */
ZELUSB_API int ZELUSB_CALL zelusb_resetErrHistory(unsigned short *result);
/* [37] Start self-diagnosis test `test`; test 1 sends both arguments as 0. */
ZELUSB_API int ZELUSB_CALL zelusb_setDiagnostic(unsigned char test, unsigned char first,
                                                 unsigned char second, unsigned short *result);
/* [38] Fetch the self-diagnosis results. *length (in: room in buffer) is
 * first cut to ZELUSB_DIAGNOSTIC_RESULT_MAX (47); then exactly *length bytes
 * are written: the results, or zeros when the answer could not be read (8000,
 * e.g. while a diagnosis still runs; 2600 for a failed transfer). A null
 * buffer sends nothing and only checks that the printer's lock is free
 * (true, 0). A buffer with a null length: 1006, nothing sent. */
ZELUSB_API int ZELUSB_CALL zelusb_getDiagnostic(unsigned char *buffer, unsigned int *length,
                                                 unsigned short *result);
/* [56] Set a printer parameter (the value is sent as 4 bytes). */
ZELUSB_API int ZELUSB_CALL zelusb_setParameter(unsigned char parameter, int value, unsigned short *result);
/* [57] value: 4 bytes, written only on success. */
ZELUSB_API int ZELUSB_CALL zelusb_getParameter(unsigned char parameter, unsigned char value[4],
                                                unsigned short *result);
/* [58] value: 1 byte, written only on success. */
ZELUSB_API int ZELUSB_CALL zelusb_getEEPROM(unsigned char address, unsigned char *value,
                                             unsigned short *result);
/* [65] Write the caller's packet unchanged, then read one raw answer. Takes
 * no printer lock and discards no waiting answer first: the caller keeps it
 * apart from other traffic to the printer. answer must hold
 * ZELUSB_RAW_ANSWER_SIZE (512) bytes; at most that many are written, and
 * their number goes to *answer_length (null answer or answer_length: not
 * stored). A null packet, a length of 0 or less, a failed write or read: 2600. */
ZELUSB_API int ZELUSB_CALL zelusb_SendCommand(const void *packet, int length, unsigned char *answer,
                                               unsigned int *answer_length, unsigned short *result);
/* [66] Write *length bytes of raw data in pieces of at most 4096 bytes,
 * without the printer lock; the first failed piece stops with 2600. A
 * *length of 0 or less (or a null length) writes nothing and returns 0
 * without touching *result; null data with a positive *length: 1006.
 * *length is not changed. */
ZELUSB_API int ZELUSB_CALL zelusb_SendRawData(const void *data, int *length, unsigned short *result);
/* [67] Run a self-diagnosis test (values sent unchanged) and copy the whole
 * payload of its answer to answer, which must hold ZELUSB_ANSWER_PAYLOAD_MAX
 * (290) bytes: no more is ever written, and never more than arrived. */
ZELUSB_API int ZELUSB_CALL zelusb_command_diagnostic(unsigned char test, unsigned char first,
                                                      unsigned char second, unsigned char *answer,
                                                      unsigned short *result);
/* [73] Send length command bytes (above ZELUSB_UNIVERSAL_MAX, 250: 1006,
 * nothing sent), inside the library lock. On an answer, n = its stated
 * payload length modulo 256 goes to *answer_length and n bytes to answer,
 * which must hold ZELUSB_UNIVERSAL_ANSWER_SIZE (256); payload bytes that did
 * not arrive read 0 (an answer whose stated length disagrees reports 2600
 * with success, as data is still delivered). */
ZELUSB_API int ZELUSB_CALL zelusb_universal_command(const void *data, unsigned char length,
                                                     unsigned char *answer, unsigned char *answer_length,
                                                     unsigned short *result);
/* [75] Send the EEPROM backup block of ZELUSB_EEPROM_BACKUP_SIZE (256) bytes;
 * another length or a null block: 1006, nothing sent. A status check runs
 * first: a printer that cannot be reached gives 2600 and nothing is sent. */
ZELUSB_API int ZELUSB_CALL zelusb_setEepromBackupParameter(const void *data, int length,
                                                            unsigned short *result);

/* ---------------------------------------------------------- test commands
 * Each sends one command and reads one answer, without taking the printer's
 * lock or checking that a printer is selected (no printer: 2600), and without
 * discarding answers already waiting (the caller keeps them apart from other
 * traffic to the printer). The answer is read directly (up to 512 bytes)
 * and not interpreted: the result is that of the read, 0 or 2600. Three
 * exceptions report the answer's code: zelusb_CommandTest31 (acknowledgement),
 * zelusb_CommandTest33 (payload) and zelusb_undefine_command (status).
 * Commands 14 and 17 send no data: the printer is left waiting for it. */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest1(unsigned short *result);                         /* [201] Flash LED */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest2(unsigned char print_id, unsigned short *result); /* [202] Cancel Print Job */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest3(unsigned char target, unsigned char argument,
                                                unsigned short *result);                        /* [203] Reset */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest4(unsigned short curve, unsigned short argument,
                                                unsigned short *result);                        /* [204] Read Tone Curve */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest5(unsigned char value, unsigned short *result);    /* [205] Operation Button */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest6(unsigned short *result);                         /* [206] Get Status */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest7(unsigned short *result);                         /* [207] Get Media Information */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest9(unsigned char test, unsigned char first, unsigned char second,
                                                unsigned short *result);                        /* [209] Self-diagnosis execution */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest10(unsigned short *result);                        /* [210] Batch Self-diagnosis Result */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest11(unsigned char component, unsigned short *result); /* [211] Get Firmware Information */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest14(unsigned char kind, unsigned short start,
                                                 unsigned short count, unsigned short *result); /* [214] USB firmware download */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest16(unsigned short value1, unsigned short value2,
                                                 unsigned short value3, unsigned short value4,
                                                 unsigned char value5, unsigned short *result); /* [216] short Print Command */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest17(unsigned char target, unsigned char sub_target, int unused,
                                                 int size, unsigned short *result);             /* [217] Update */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest18(unsigned short *result);                        /* [218] Get Serial No. */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest19(const void *text, unsigned char count,
                                                 unsigned short *result);                       /* [219] Set Serial No. */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest20(unsigned char parameter, unsigned short *result); /* [220] Get Parameter */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest21(unsigned char parameter, int value,
                                                 unsigned short *result);                       /* [221] Set Parameter */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest22(unsigned short *result);                        /* [222] Get Error Log, entry 0 */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest23(unsigned short *result);                        /* [223] Reset Error Log */
ZELUSB_API int ZELUSB_CALL zelusb_undefine_command(unsigned short *result);                     /* [224] undefined-command probe */
/* [301] Set Laminate String: the five values unchanged, the text length
 * (sent as 20 when greater) and a 20-byte text field holding the first
 * text_length bytes of text (at most 20 are read), zeros after them or for a
 * NULL text. Reports the code of the printer's acknowledgement. */
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest31(unsigned char value1, unsigned short value2,
                                                 unsigned short value3, unsigned char value4,
                                                 unsigned char value5, unsigned char text_length,
                                                 const void *text, unsigned short *result);
ZELUSB_API int ZELUSB_CALL zelusb_CommandTest33(unsigned char print_id, unsigned short *result); /* [303] Get Printer ID Status */

#ifdef __cplusplus
}
#endif

#endif /* ZELUSB_H */
