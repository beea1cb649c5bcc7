/*
 * colorxform.h - ICC colour matching: libcolorxform.so.
 *
 * The library opens ICC profiles from files, builds one colour transform from
 * a source and a destination profile, and applies it to 8-bit images held as
 * interleaved pixels (pixel maps) or as separate planes (plane maps).
 *
 * The colour world. A process has exactly one colour world, held by the
 * library from SDKCMCreateColorWorld to SDKCMDisposeColorWorld or to the
 * unloading of the library. SDKCMCreateColorWorld always returns the handle
 * 1, and every function that takes a colour-world handle ignores it. Next to
 * the world the library keeps a status, 0 when the library is loaded:
 *
 *     SDKCM_OK                  0  the transform is ready
 *     SDKCM_SOURCE_FAILED      -1  the source profile could not be added
 *     SDKCM_DESTINATION_FAILED -2  the destination profile could not be added
 *     SDKCM_TRANSFORM_FAILED   -3  the transform could not start
 *
 * The conversion functions return the status and convert nothing while it is
 * negative. A conversion with no colour world (none built yet, or disposed)
 * also returns SDKCM_TRANSFORM_FAILED.
 *
 * The conversion rule. Each 8-bit value b becomes the channel value b / 255.0
 * (a 32-bit float), the pixel's channels go through the transform, and each
 * resulting channel c becomes the byte (int)(c * 255.0 + 0.5) & 0xFF after c
 * has been clamped to 0..1, its device range. The transform is LittleCMS's
 * floating-point transform built with the perceptual intent, whatever intent
 * the caller names, with every colour table of the profiles interpolated
 * linearly along each input: trilinear for three inputs; for four, trilinear
 * in the tables of the two neighbouring values of the first input (K of
 * CMYK), then linear between them (LittleCMS's own choice would be
 * tetrahedral for most tables). LittleCMS takes some colour spaces in other units than
 * 0..1; the library converts between the channel value and those units:
 *     CMY, CMYK                 channel x 100 (0..100 percent ink)
 *     Lab                       L = channel x 100, a and b = channel x 255 - 128
 *     XYZ                       channel x (1 + 32767/32768)
 *     every other colour space  unchanged
 * (on the way in the product is formed in float; on the way out the value is
 * converted back in double and stored as a float channel).
 *
 * A pixel is four channels. The channels a map does not carry enter the
 * transform as 0 (a 3-component map against a CMYK source: K = 0). When the
 * destination profile has fewer channels than the destination map (an RGB
 * destination written as 4 components), the remaining bytes are the source
 * pixel's bytes at those positions (0 when the source did not carry them).
 *
 * Results are exactly those of the rule applied pixel by pixel, however the
 * library gets them. It converts pixels in blocks of 2048 and evaluates the
 * transform once per distinct input colour of a block; the results are
 * remembered in a memo that belongs to the colour world and goes with it.
 * The memo holds at most about two million colours (32 MiB); when it is
 * full it is emptied and starts again. Where colours hardly repeat (noise:
 * once the memo holds 65536 colours, a block whose pixels are more than half
 * new colours), blocks go straight through the transform without the memo,
 * and every 16th block looks its colours up in the memo, without adding
 * new ones, to notice when colours repeat again.
 *
 * Profiles. SDKCMOpenProfile returns an opaque handle. A profile that goes
 * into a colour world belongs to it and is closed when that world is
 * disposed or replaced; SDKCMCloseProfile closes only profiles that no
 * colour world holds. Handles of closed profiles are recognised and refused
 * (they are never reused). Unloading the library closes every profile.
 *
 * Threads. The library has no lock: callers serialise every call.
 *
 * Every function also exists under its name followed by an underscore
 * (SDKCMOpenProfile_ ...), with the same parameters and result: the same
 * function under a second name. Exported names: exactly the functions this
 * header declares (13 and their 13 underscore twins); the library's export
 * list is read from these declarations.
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
/* The calling-convention word of the underscore variants; empty on Linux. */
#define COLORXFORM_CALL

/* Status values returned by SDKCMMatchPixelMap and SDKCMMatchPlaneMap. */
#define SDKCM_OK 0
#define SDKCM_SOURCE_FAILED (-1)
#define SDKCM_DESTINATION_FAILED (-2)
#define SDKCM_TRANSFORM_FAILED (-3)
/* SDKCMMatchPlaneMap: the source's component count differs from
 * SDKCMGetNumsOfInPixComp. */
#define SDKCM_SOURCE_COMPONENTS (-4)
/* SDKCMMatchPlaneMap: the destination's component count differs from
 * SDKCMGetNumsOfOutPixComp. */
#define SDKCM_DESTINATION_COMPONENTS (-5)
/* A descriptor, or a data or plane pointer a non-empty map needs, is null. */
#define SDKCM_MISSING_DATA (-6)

/* The handle SDKCMCreateColorWorld returns. */
#define SDKCM_COLOR_WORLD 1

/* Size in bytes of the buffer SDKCMGetProfileHeader fills. */
#define SDKCM_PROFILE_HEADER_SIZE 128

/* An open ICC profile (opaque; never 0 for an open profile). */
typedef void *SDKCMProfile;

/* Interleaved 8-bit pixels: width x rows consecutive pixels of `components`
 * bytes each: 4 when components is 4, else 3. Rows follow each other without
 * padding; row_bytes is not read. */
typedef struct SDKCMPixelMap {
    uint32_t width;
    uint32_t rows;
    uint32_t components;
    uint32_t row_bytes;
    unsigned char *data;
} SDKCMPixelMap;

/* Separate 8-bit planes of width x rows consecutive values each; planes
 * 0 .. components-1 are used. reserved is not read. */
typedef struct SDKCMPlaneMap {
    uint32_t width;
    uint32_t rows;
    uint32_t components;
    uint32_t reserved;
    unsigned char *planes[4];
} SDKCMPlaneMap;

/* The 128-byte ICC profile header as SDKCMGetProfileHeader writes it: the
 * layout of the file's header with every numeric field in host byte order,
 * so "RGB " reads as 0x52474220 and "CMYK" as 0x434D594B. The profile ID and
 * the reserved bytes are copied as they are in the file. */
typedef struct SDKCMProfileHeader {
    uint32_t size;             /* bytes   0..3   profile size */
    uint32_t cmm;              /* bytes   4..7   preferred CMM type */
    uint32_t version;          /* bytes   8..11  e.g. 0x02100000 for 2.1 */
    uint32_t device_class;     /* bytes  12..15  e.g. 0x6D6E7472 "mntr" */
    uint32_t colour_space;     /* bytes  16..19  e.g. 0x52474220 "RGB " */
    uint32_t pcs;              /* bytes  20..23  0x58595A20 "XYZ " or 0x4C616220 "Lab " */
    uint16_t date[6];          /* bytes  24..35  year, month, day, hours, minutes, seconds */
    uint32_t magic;            /* bytes  36..39  0x61637370 "acsp" */
    uint32_t platform;         /* bytes  40..43 */
    uint32_t flags;            /* bytes  44..47 */
    uint32_t manufacturer;     /* bytes  48..51 */
    uint32_t model;            /* bytes  52..55 */
    uint64_t attributes;       /* bytes  56..63  device attributes, one 64-bit value */
    uint32_t rendering_intent; /* bytes  64..67 */
    int32_t illuminant[3];     /* bytes  68..79  X, Y, Z as s15.16 fixed point */
    uint32_t creator;          /* bytes  80..83 */
    uint8_t profile_id[16];    /* bytes  84..99 */
    uint8_t reserved[28];      /* bytes 100..127 */
} SDKCMProfileHeader;

#ifdef __cplusplus
static_assert(sizeof(SDKCMProfileHeader) == SDKCM_PROFILE_HEADER_SIZE, "profile header is 128 bytes");
#endif

/* Opens the ICC profile in the file at `path` (an 8-bit string) for reading.
 * On success writes the new handle to *profile and returns 0. Returns -1 and
 * leaves *profile unchanged when path or profile is null, the file cannot be
 * opened or read, or it is not a whole, readable ICC profile: shorter than
 * the 128-byte header or than the size its header gives, a header or tag
 * directory that is not valid, a tag that runs past the end of the file, or
 * a tag whose contents cannot be read (every tag is read at open, so a
 * corrupt table is refused here rather than failing a later colour world). */
COLORXFORM_API int COLORXFORM_CALL SDKCMOpenProfile(const char *path, SDKCMProfile *profile);

/* Closes the profile *profile when no colour world holds it; a profile that
 * went into the colour world belongs to it and stays open until the world is
 * disposed or replaced. Null, unknown and already closed handles are
 * ignored. *profile is not changed. */
COLORXFORM_API void COLORXFORM_CALL SDKCMCloseProfile(SDKCMProfile *profile);

/* Builds the process's colour world from the profiles *source and
 * *destination, which from then on belong to it. The world built before, if
 * any, is disposed first (its profiles are closed unless the new world uses
 * them). `intent` is not used: the perceptual intent is always applied.
 * `unused` and `tables` are not read. Sets the status (see above):
 *     -1 source is null, unknown or closed, has a colour space of no or more
 *        than 4 channels, or cannot be used as input with the perceptual intent
 *     -2 the same for the destination as output (named-colour and device-link
 *        profiles cannot be destinations)
 *     -3 LittleCMS cannot build the transform from the two, or memory runs out
 *      0 otherwise.
 * Returns SDKCM_COLOR_WORLD (1) in every case. */
COLORXFORM_API int COLORXFORM_CALL SDKCMCreateColorWorld(int intent, SDKCMProfile *source, int unused,
                                                         SDKCMProfile *destination, void *tables);

/* Disposes of the colour world, if any: the transform, the remembered results
 * and the two profiles it holds. The status is kept. `world` is not used. */
COLORXFORM_API void COLORXFORM_CALL SDKCMDisposeColorWorld(int world);

/* Converts source->width x source->rows pixels: reads source->components
 * (3 or 4, see SDKCMPixelMap) bytes per pixel from source->data and writes
 * destination->components (3 or 4) bytes per pixel to destination->data,
 * with the rule above. The destination's width and rows are not read: the
 * destination buffer must hold width x rows pixels of its component count.
 * Source and destination may be the same buffer, whatever their component
 * counts; other partial overlaps give unspecified pixel values.
 * Returns 0, the negative status (nothing converted), -3 without a colour
 * world, or SDKCM_MISSING_DATA for a null descriptor or, when there is at
 * least one pixel, a null data pointer. An empty map returns 0. `world` is
 * not used. */
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPixelMap(int world, const SDKCMPixelMap *source,
                                                      SDKCMPixelMap *destination);

/* Converts width x rows values of the source's planes into the destination's
 * planes, with the rule above (value i of every plane forms pixel i). The
 * source must have SDKCMGetNumsOfInPixComp components (-4 otherwise), the
 * destination SDKCMGetNumsOfOutPixComp (-5 otherwise); that many planes are
 * read and written. A plane may be converted in place.
 * Returns 0, the negative status, -3 without a colour world, -4, -5, or
 * SDKCM_MISSING_DATA (null descriptor, or a null plane in a non-empty map).
 * Nothing is converted unless the result is 0. `world` is not used. */
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPlaneMap(int world, const SDKCMPlaneMap *source,
                                                      SDKCMPlaneMap *destination);

/* Channels of the colour world's source colour space (3 for RGB, Lab, XYZ and
 * other three-component spaces, 4 for CMYK, 1 for Gray, n for n-colour
 * spaces); 0 when there is no colour world or it has no usable source. Also
 * answers after a failed build. `world` is not used. */
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfInPixComp(int world);

/* The same for the colour world's destination colour space. */
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfOutPixComp(int world);

/* Copies the header of the profile *profile into header128 (at least
 * SDKCM_PROFILE_HEADER_SIZE bytes), laid out as SDKCMProfileHeader. Writes
 * nothing when profile or header128 is null or the handle is unknown. */
COLORXFORM_API void COLORXFORM_CALL SDKCMGetProfileHeader(SDKCMProfile *profile, void *header128);

/* No effect; present so that callers can bind every name. */
COLORXFORM_API void COLORXFORM_CALL SDKCMCreatLUT(unsigned short a, unsigned short b, unsigned short c,
                                                  unsigned short d, unsigned short e, void *p);
/* No effect; returns 0. */
COLORXFORM_API int COLORXFORM_CALL SDKCMConvertColorWorldToIPB(int a, int b);
/* No effect; returns 0. */
COLORXFORM_API int COLORXFORM_CALL SDKCMGetPartialProfileElement(int a, int b, int c, int d, int e);
/* No effect. */
COLORXFORM_API void COLORXFORM_CALL SDKCMGetTagTableInfo(int a, int b, int c);

/* The underscore variants: each is the function without underscore. */
COLORXFORM_API int COLORXFORM_CALL SDKCMOpenProfile_(const char *path, SDKCMProfile *profile);
COLORXFORM_API void COLORXFORM_CALL SDKCMCloseProfile_(SDKCMProfile *profile);
COLORXFORM_API int COLORXFORM_CALL SDKCMCreateColorWorld_(int intent, SDKCMProfile *source, int unused,
                                                          SDKCMProfile *destination, void *tables);
COLORXFORM_API void COLORXFORM_CALL SDKCMDisposeColorWorld_(int world);
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPixelMap_(int world, const SDKCMPixelMap *source,
                                                       SDKCMPixelMap *destination);
COLORXFORM_API int COLORXFORM_CALL SDKCMMatchPlaneMap_(int world, const SDKCMPlaneMap *source,
                                                       SDKCMPlaneMap *destination);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfInPixComp_(int world);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetNumsOfOutPixComp_(int world);
COLORXFORM_API void COLORXFORM_CALL SDKCMGetProfileHeader_(SDKCMProfile *profile, void *header128);
COLORXFORM_API void COLORXFORM_CALL SDKCMCreatLUT_(unsigned short a, unsigned short b, unsigned short c,
                                                   unsigned short d, unsigned short e, void *p);
COLORXFORM_API int COLORXFORM_CALL SDKCMConvertColorWorldToIPB_(int a, int b);
COLORXFORM_API int COLORXFORM_CALL SDKCMGetPartialProfileElement_(int a, int b, int c, int d, int e);
COLORXFORM_API void COLORXFORM_CALL SDKCMGetTagTableInfo_(int a, int b, int c);

#ifdef __cplusplus
}
#endif

#endif /* COLORXFORM_H */
