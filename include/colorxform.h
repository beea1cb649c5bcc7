/*
 * colorxform.h - ICC colour matching: libcolorxform.so.
 *
 * One colour world per process, built from a source and a destination
 * profile, converts 8-bit interleaved pixels or 8-bit planes. Every function
 * also exists under its name followed by an underscore, with the same
 * parameters and result.
 */
#ifndef COLORXFORM_H
#define COLORXFORM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(COLORXFORM_BUILDING)
#define COLORXFORM_API __attribute__((visibility("default")))
#else
#define COLORXFORM_API
#endif
#define COLORXFORM_CALL

/* An open ICC profile. */
typedef void *SDKCMProfile;

/* Interleaved 8-bit pixels: width x rows consecutive pixels of `components`
 * (3 or 4) bytes. row_bytes is not read. */
typedef struct SDKCMPixelMap {
    uint32_t width;
    uint32_t rows;
    uint32_t components;
    uint32_t row_bytes;
    unsigned char *data;
} SDKCMPixelMap;

/* Separate 8-bit planes of width x rows values each; plane 3 only for 4
 * components. reserved is not read. */
typedef struct SDKCMPlaneMap {
    uint32_t width;
    uint32_t rows;
    uint32_t components;
    uint32_t reserved;
    unsigned char *planes[4];
} SDKCMPlaneMap;

COLORXFORM_API int COLORXFORM_CALL SDKCMOpenProfile(const char *path, SDKCMProfile *profile);
COLORXFORM_API void COLORXFORM_CALL SDKCMCloseProfile(SDKCMProfile *profile);
COLORXFORM_API int COLORXFORM_CALL SDKCMCreateColorWorld(int intent, SDKCMProfile *source, int unused,
                                                         SDKCMProfile *destination, void *tables);
COLORXFORM_API void COLORXFORM_CALL SDKCMDisposeColorWorld(int world);
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPixelMap(int world, const SDKCMPixelMap *source,
                                                      SDKCMPixelMap *destination);
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPlaneMap(int world, const SDKCMPlaneMap *source,
                                                      SDKCMPlaneMap *destination);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfInPixComp(int world);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfOutPixComp(int world);
COLORXFORM_API void COLORXFORM_CALL SDKCMGetProfileHeader(SDKCMProfile *profile, void *header128);
COLORXFORM_API void COLORXFORM_CALL SDKCMCreatLUT(unsigned short a, unsigned short b, unsigned short c,
                                                  unsigned short d, unsigned short e, void *p);
COLORXFORM_API int COLORXFORM_CALL SDKCMConvertColorWorldToIPB(int a, int b);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetPartialProfileElement(int a, int b, int c, int d, int e);
COLORXFORM_API void COLORXFORM_CALL SDKCMGetTagTableInfo(int a, int b, int c);

#ifdef __cplusplus
}
#endif

#endif /* COLORXFORM_H */
