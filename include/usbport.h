/*
 * usbport.h - USB device access for the printer: libusbport.so.
 *
 * Devices of the printer interface class are counted by an enumeration index
 * (0, 1, ... in the order the backend lists them). A device opened here gets
 * a device handle: its position 0..127 in a table of 128 entries. Pipe handles
 * are plain file descriptors that the caller reads and writes itself and hands
 * back to SDKUsb_ClosePipe.
 *
 * Backends. The environment of the process when the library is loaded
 * chooses, once, where the devices come from:
 *   ZELUSB_BACKEND=usblp (the default; also any value other than "sim")
 *       real printers through the kernel's USB printer-class driver. Devices
 *       are the /dev/usb/lpN nodes whose USB interface has class 7, found in
 *       sysfs below ZELUSB_SYSFS_ROOT (default /sys) under class/usbmisc, in
 *       the order of N, with the nodes below ZELUSB_DEV_ROOT (default /dev).
 *       The node belongs to group "lp": the user needs that group (or a udev
 *       rule) to open it.
 *   ZELUSB_BACKEND=sim
 *       the printers of the emulator (zelsim serve): the entries of the
 *       directory ZELUSB_SIM_DIR (default $XDG_RUNTIME_DIR/zelsim, else
 *       /tmp/zelsim-<uid>) in name order.
 *
 * Diagnostics. With ZELUSB_DEBUG=1 (or 2) a device that cannot be opened is
 * reported on standard error with its node and the system error, as
 *   zelusb: SDKUsb_Open: /dev/usb/lp0: open: Permission denied (EACCES)
 * (the same channel as libzelusb.so's; README "When no printer is found").
 *
 * Device path. Both backends report the same shape (fewer than 260 bytes):
 *   \\?\usb#vid_1209&pid_0002#<serial>#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}
 * characters 12..15 hold the vendor id and 21..24 the product id in lower-case
 * hexadecimal. <serial> is the device's serial number with characters other
 * than letters, digits, '-', '.' and '_' replaced by '_' (at most 126); a
 * real printer without a serial number shows its USB port name (e.g. "1-1.2").
 *
 * Descriptors. A device is opened once; its descriptor (SDKUsb_GetDeviceHandle)
 * carries both directions. Every pipe handle is a duplicate (dup) of it:
 *   - pipe handles are NON-BLOCKING (O_NONBLOCK) and close-on-exec. They share
 *     one open file description with the device, so O_NONBLOCK set or cleared
 *     on one applies to all of them. Wait with poll() before read and write.
 *   - one read returns at most one bulk transfer. On usblp the part of a
 *     transfer that did not fit is returned by the next read, and a read of
 *     0 bytes is a zero-length transfer, not the end. On sim one message is
 *     one transfer: a transfer longer than the read is cut (the rest is
 *     lost), and a write is one transfer.
 *   - after an unplug, poll() reports POLLHUP at once; read fails with ENODEV
 *     (usblp) or returns 0 (sim); write fails with ENODEV (usblp) or EPIPE
 *     (sim, without SIGPIPE). Nothing waits for a printer that has gone.
 *
 * Threads. Every function may be called from any thread; the table is guarded
 * by one lock, which is never held while a request waits for a device.
 *
 * Original ordinals are kept as documentation beside each function. No
 * function throws or aborts on bad arguments: invalid device handles give -1,
 * 0 or nothing as stated.
 */
#ifndef USBPORT_H
#define USBPORT_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(USBPORT_BUILDING)
#define USBPORT_API __attribute__((visibility("default")))
#else
#define USBPORT_API
#endif
#define USBPORT_CALL

enum {
    USBPORT_MAX_DEVICES = 128,     /* entries of the handle table */
    USBPORT_DEVICE_PATH_SIZE = 260 /* a device path with its NUL: SDKUsb_GetDeviceName's buffer */
};

/* [1] Opens the device at enumeration index `index` and returns its device
 * handle (0..127). A device that is already open here (same device path) is
 * not opened again: its handle is returned. Returns -1 when no device has
 * that index, when all 128 entries are taken (then nothing is opened), or
 * when the open is refused (usblp: another program has the printer open,
 * EBUSY, or no permission; sim: the emulator is gone). */
USBPORT_API int USBPORT_CALL SDKUsb_Open(unsigned short index);

/* [2] The same as SDKUsb_Open(index); unused1 and unused2 are ignored. */
USBPORT_API int USBPORT_CALL SDKUsb_OpenEx(unsigned short index, unsigned short unused1,
                                           unsigned short unused2);

/* [3] Closes the device of handle `device` and frees its entry. Pipe handles
 * obtained from it stay open until SDKUsb_ClosePipe. Handles outside 0..127
 * and free entries are ignored. */
USBPORT_API void USBPORT_CALL SDKUsb_Close(int device);

/* [4] Opens pipe `pipe` of interface `interface_number` of an open device.
 * The pipe's name "<device path>\if%03dpipe%03d" is formed and checked: the
 * printer has interface 0 with pipe 0 (bulk out) and pipe 1 (bulk in); both
 * are served by the device's one descriptor. Returns a new descriptor (see
 * Descriptors above) that the caller closes with SDKUsb_ClosePipe, or -1 for
 * an invalid device handle, another interface or pipe number, or when no
 * descriptor is left. `overlapped` is ignored: every pipe handle is
 * non-blocking. */
USBPORT_API int USBPORT_CALL SDKUsb_GetPipeHandle(int device, unsigned char interface_number,
                                                  unsigned char pipe, int overlapped);

/* [5] Closes a pipe handle. -1 and other negative values are ignored, and so
 * is the descriptor of an open device (SDKUsb_GetDeviceHandle): that one is
 * closed by SDKUsb_Close only. */
USBPORT_API void USBPORT_CALL SDKUsb_ClosePipe(int pipe);

/* [6] Aborts the transfers pending on a pipe. Pipe handles are non-blocking,
 * so no transfer of this process is ever left pending on them: on both
 * backends nothing needs to be cancelled, nothing is sent to the device and
 * no data is discarded. Returns 1 when `pipe` is an open descriptor, else 0. */
USBPORT_API int USBPORT_CALL SDKUsb_AbortPipe(int pipe);

/* [7] Resets a pipe. Neither the kernel's printer-class driver nor the
 * emulator offers a per-pipe reset request; on both backends this changes nothing and returns 1 when `pipe` is an open
 * descriptor, else 0. To bring a printer back to a known state use
 * SDKUsb_ResetDevice. */
USBPORT_API int USBPORT_CALL SDKUsb_ResetPipe(int pipe);

/* [8] 1 while the device of an open handle is still attached, else 0 (also
 * for an invalid handle). usblp: a request on the open descriptor, which the
 * driver fails with ENODEV once the printer is gone. sim: the device's
 * connection must not have been hung up and the entry's control socket must
 * answer. A printer unplugged and plugged again is a new device: the old
 * handle stays 0; close it and open the index again. */
USBPORT_API int USBPORT_CALL SDKUsb_CheckDevice(int device);

/* [9] Resets the device. usblp: the printer class's soft reset (the driver's
 * LPIOC_SOFT_RESET request). sim: the emulated printer drops the answers it
 * has not sent yet. Returns 1 on success, 0 on failure or an invalid
 * handle. */
USBPORT_API int USBPORT_CALL SDKUsb_ResetDevice(int device);

/* [18] The printer's IEEE 1284 device ID string (e.g. "MFG:...;MDL:...;
 * CLS:PRINTER;"), fetched from the device (usblp: the driver's device-ID
 * request; sim: the entry's control socket).
 *   buffer != NULL: the text and its terminating NUL are copied when they fit
 *     in *size bytes; *size becomes the text length + 3.
 *   buffer == NULL: nothing is copied; *size becomes the text length + 3
 *     (the text measured as it would fit in a 1024-byte buffer).
 * Returns 1 on success. Returns 0, writing nothing and leaving *size as it
 * was, for an invalid handle, a NULL size, a failed request, or a buffer too
 * small for the text and its NUL. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceIDString(int device, char *buffer, int *size);

/* [19] The open device's descriptor, -1 when the entry is free or `device`
 * is outside 0..127. It belongs to the table: do not close it. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceHandle(int device);

/* [20] The handle under which the device at enumeration index `index` is open
 * here, or -1 when no device has that index or it is not open here. Opens
 * nothing. */
USBPORT_API int USBPORT_CALL SDKUsb_CheckDeviceName(unsigned short index);

/* [21] Copies the device path of an open device, with its NUL, into `buffer`
 * (at least USBPORT_DEVICE_PATH_SIZE = 260 bytes) and returns 1. Returns 0,
 * writing nothing, when the entry is free, `device` is outside 0..127 or
 * `buffer` is NULL. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceName(int device, char *buffer);

#ifdef __cplusplus
}
#endif

#endif /* USBPORT_H */
