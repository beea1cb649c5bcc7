/*
 * usbport.h - USB device access for the printer: libusbport.so.
 *
 * Devices of the printer interface class are counted by an enumeration index
 * (0, 1, ... in the order the backend lists them). A device opened here gets
 * a device handle: its position 0..127 in a table of 128 entries. Pipe handles
 * are plain file descriptors that the caller reads and writes itself and hands
 * back to SDKUsb_ClosePipe.
 *
 * Original ordinals are kept as documentation beside each function.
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

/* [1] Open the device at an enumeration index; the same handle when it is
 * already open. -1: no such device, table full, or the open was refused. */
USBPORT_API int USBPORT_CALL SDKUsb_Open(unsigned short index);
/* [2] As SDKUsb_Open; the two further arguments are not used. */
USBPORT_API int USBPORT_CALL SDKUsb_OpenEx(unsigned short index, unsigned short unused1,
                                           unsigned short unused2);
/* [3] Close a device handle; invalid handles are ignored. */
USBPORT_API void USBPORT_CALL SDKUsb_Close(int device);
/* [4] Open pipe `pipe` of interface `interface_number` of an open device;
 * -1 on failure. */
USBPORT_API int USBPORT_CALL SDKUsb_GetPipeHandle(int device, unsigned char interface_number,
                                                  unsigned char pipe, int overlapped);
/* [5] Close a pipe handle unless it is -1. */
USBPORT_API void USBPORT_CALL SDKUsb_ClosePipe(int pipe);
/* [6] Abort the transfers pending on a pipe; success flag. */
USBPORT_API int USBPORT_CALL SDKUsb_AbortPipe(int pipe);
/* [7] Reset a pipe; success flag. */
USBPORT_API int USBPORT_CALL SDKUsb_ResetPipe(int pipe);
/* [8] 1 while the open device is still attached, else 0. */
USBPORT_API int USBPORT_CALL SDKUsb_CheckDevice(int device);
/* [9] Reset the device; success flag. */
USBPORT_API int USBPORT_CALL SDKUsb_ResetDevice(int device);
/* [18] The IEEE 1284 device ID string into buffer (*size bytes of room); with
 * a NULL buffer only *size is set: the ID length + 3. Success flag. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceIDString(int device, char *buffer, int *size);
/* [19] The entry's platform handle (a file descriptor), -1 when free. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceHandle(int device);
/* [20] The handle under which the device at an enumeration index is open
 * here, or -1. Opens nothing. */
USBPORT_API int USBPORT_CALL SDKUsb_CheckDeviceName(unsigned short index);
/* [21] Copy the device path (buffer of at least 260 bytes); 0 when the entry
 * is free. */
USBPORT_API int USBPORT_CALL SDKUsb_GetDeviceName(int device, char *buffer);

#ifdef __cplusplus
}
#endif

#endif /* USBPORT_H */
