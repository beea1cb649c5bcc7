/*
 * imagefx.h - thermal-head image engine: libimagefx.so.
 *
 * ImageProcessing turns an 8-bit, three-plane image into per-dot drive values
 * for a thermal print head, plane by plane, plus a fourth, generated plane for
 * the protective overcoat. ImageAvrCalc returns the mean level of each of three
 * image planes.
 *
 * Buffers (all belong to the caller):
 *   input   3 planes one after another, each `rows` x `width` bytes, rows back
 *           to back without padding. Plane order is the order of output planes
 *           0, 1, 2.
 *   output  4 planes one after another, each `rows` lines of `headWidth` signed
 *           16-bit values. Image column x lands on dot
 *           floor((headWidth - width) / 2) + xOffset + x; every other dot is 0.
 * The caller sizes both from the settings record: 3 * rows * width bytes of
 * input and 4 * rows * headWidth values of output. Nothing outside these is
 * read or written, whatever the other fields of the record hold.
 *
 * Cases the engine defines for itself:
 *   - rows 0: nothing is read or written.
 *   - width > headWidth: the image is still centred by the formula above, so
 *     its start lies left of dot 0 unless xOffset moves it; columns on dots
 *     left of 0 or right of 2047 are skipped in every step. Columns on dots headWidth ... 2047 are
 *     computed (they heat the head) but not output. The random overcoat
 *     texture is drawn as 2048-byte lines that column x reads at position
 *     floor((headWidth - width) / 2) + x; columns whose position is not on
 *     such a line get level 0.
 *   - headWidth > 2048: the engine has 2048 dots; every output line still holds
 *     headWidth values, and the values of dots 2048 and above are 0.
 *   - emax 0: its bit length is 0; every value the thermal model touches is
 *     kept within 0 ... 0, so with the model on the plane is all 0. Without the
 *     model emax is not used.
 *   - a zero heat capacity (f0, f1 or f2 of a plane): the thermal model is
 *     skipped for that plane (as if it were off for it).
 *   - a lateral coefficient whose half lies outside -32768 ... 32767: the half
 *     is limited to that range.
 *   - an overcoat needing more matte pattern rows than the pattern holds: the
 *     pattern is read as an endless repetition of its bytes, so the rows after
 *     its end continue from its start.
 *   - columns hidden left of dot 0 (negative xOffset): hidden columns are
 *     skipped in every step, so the look-ahead correction of each dot uses the
 *     column printed on that dot.
 *   - arithmetic: products and sums are 32-bit; a result that overflows wraps
 *     around (two's complement), values are stored in the 16-bit lines and the
 *     output as they come, so a value above 32767 (only possible with emax above
 *     32767 or absurd heat-compensation settings) wraps as well.
 *
 * Threads: the working state is one per process. Calls of ImageProcessing from
 * several threads are served one after another.
 */
#ifndef IMAGEFX_H
#define IMAGEFX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(IMAGEFX_BUILDING)
#define IMAGEFX_API __attribute__((visibility("default")))
#else
#define IMAGEFX_API
#endif
#define IMAGEFX_CALL

enum {
    IMAGEFX_HEAD_DOTS = 2048, /* dots of the engine's head line */
    IMAGEFX_PLANES = 4,       /* output planes: three image planes and the overcoat */
    IMAGEFX_LEVELS = 256,     /* entries of every per-level table */
    IMAGEFX_TEXTURE_MATTE = 128,  /* textureMode: matte pattern */
    IMAGEFX_TEXTURE_CELLS_2X2 = 2 /* textureMode: random cells of 2 x 2 dots */
};

/* Thermal model parameters of one plane, 128 bytes. */
typedef struct ImageFxThermal {
    /* f[0..2]   heat capacities of layers 3, 2 and 1
     * f[3..5]   initial contents of layers 3, 2 and 1
     * f[6..8]   lateral conduction of layers 3, 2 and 1
     * f[9]      loss of layer 3 to the outside
     * f[10]     conduction between layers 3 and 2
     * f[11]     conduction between layers 2 and 1
     * f[12]     loss of layer 1
     * f[13..15] not used
     * f[16]     look-ahead gain
     * f[17]     look-ahead threshold */
    int32_t f[18];
    unsigned char unused[56]; /* not read */
} ImageFxThermal;

/* The settings record of ImageProcessing, 0x3094 bytes. The layout below is
 * the record's byte layout; values are in host byte order (little-endian on
 * the supported platforms). Arrays of four are indexed by plane 0 ... 3. */
typedef struct ImageFxSettings {
    uint16_t energy[4][256];       /* 0x0000 level -> energy (values above 1023 are cut to 1023) */
    uint16_t heatWeight[4][256];   /* 0x0800 level -> weight of the heat step */
    uint16_t limitFactor[4];       /* 0x1000 a */
    uint16_t triggerFactor[4];     /* 0x1008 b */
    uint16_t ceilingFactor[4];     /* 0x1010 c */
    int32_t limitBase[4];          /* 0x1018 A; 0 disables the heat steps */
    int32_t triggerBase[4];        /* 0x1028 B */
    int32_t ceilingBase[4];        /* 0x1038 C; 0 means a ceiling of 1023 */
    ImageFxThermal thermal[4];     /* 0x1048 */
    int16_t risingGain[4][256];    /* 0x1248 thermal gain for rising values */
    int16_t fallingGain[4][256];   /* 0x1A48 thermal gain for falling values */
    uint16_t emax[4];              /* 0x2248 largest output value */
    uint16_t kx[4];                /* 0x2250 weight of left and right neighbours (/128) */
    uint16_t ky[4];                /* 0x2258 weight of the neighbours above and below (/128) */
    uint16_t threshold[4];         /* 0x2260 dead zone of the neighbour differences */
    int16_t sharpening;            /* 0x2268 neighbour sharpening on when nonzero */
    int16_t thermalModel;          /* 0x226A thermal model on when nonzero */
    int16_t overcoatLevel;         /* 0x226C overcoat level without texture (low byte) */
    int16_t texture;               /* 0x226E overcoat texture on when nonzero */
    int16_t textureLevels[4];      /* 0x2270 the four texture levels (low bytes) */
    int16_t textureMode;           /* 0x2278 128 matte pattern, 2 random 2 x 2 cells,
                                               anything else random single dots */
    int16_t reserved227A[3];       /* 0x227A no effect */
    int16_t xOffset;               /* 0x2280 signed shift of the image on the head line */
    uint16_t headWidth;            /* 0x2282 dots per head line (at most 2048) */
    int16_t reserved2284[128];     /* 0x2284 no effect */
    unsigned char unused2384[0x100]; /* 0x2384 */
    int16_t reserved2484[256];     /* 0x2484 no effect */
    unsigned char unused2684[0xA0C]; /* 0x2684 */
    uint16_t width;                /* 0x3090 image width in pixels */
    uint16_t rows;                 /* 0x3092 lines per plane */
} ImageFxSettings;

#ifdef __cplusplus
#define IMAGEFX_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define IMAGEFX_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif
#define IMAGEFX_AT(member, offset, bytes)                                                  \
    IMAGEFX_STATIC_ASSERT(offsetof(ImageFxSettings, member) == (offset), #member " offset"); \
    IMAGEFX_STATIC_ASSERT(sizeof(((ImageFxSettings *)0)->member) == (bytes), #member " size")

IMAGEFX_STATIC_ASSERT(sizeof(ImageFxThermal) == 0x80, "thermal block size");
IMAGEFX_AT(energy, 0x0000, 0x800);
IMAGEFX_AT(heatWeight, 0x0800, 0x800);
IMAGEFX_AT(limitFactor, 0x1000, 8);
IMAGEFX_AT(triggerFactor, 0x1008, 8);
IMAGEFX_AT(ceilingFactor, 0x1010, 8);
IMAGEFX_AT(limitBase, 0x1018, 16);
IMAGEFX_AT(triggerBase, 0x1028, 16);
IMAGEFX_AT(ceilingBase, 0x1038, 16);
IMAGEFX_AT(thermal, 0x1048, 0x200);
IMAGEFX_AT(risingGain, 0x1248, 0x800);
IMAGEFX_AT(fallingGain, 0x1A48, 0x800);
IMAGEFX_AT(emax, 0x2248, 8);
IMAGEFX_AT(kx, 0x2250, 8);
IMAGEFX_AT(ky, 0x2258, 8);
IMAGEFX_AT(threshold, 0x2260, 8);
IMAGEFX_AT(sharpening, 0x2268, 2);
IMAGEFX_AT(thermalModel, 0x226A, 2);
IMAGEFX_AT(overcoatLevel, 0x226C, 2);
IMAGEFX_AT(texture, 0x226E, 2);
IMAGEFX_AT(textureLevels, 0x2270, 8);
IMAGEFX_AT(textureMode, 0x2278, 2);
IMAGEFX_AT(reserved227A, 0x227A, 6);
IMAGEFX_AT(xOffset, 0x2280, 2);
IMAGEFX_AT(headWidth, 0x2282, 2);
IMAGEFX_AT(reserved2284, 0x2284, 0x100);
IMAGEFX_AT(unused2384, 0x2384, 0x100);
IMAGEFX_AT(reserved2484, 0x2484, 0x200);
IMAGEFX_AT(unused2684, 0x2684, 0xA0C);
IMAGEFX_AT(width, 0x3090, 2);
IMAGEFX_AT(rows, 0x3092, 2);
IMAGEFX_STATIC_ASSERT(sizeof(ImageFxSettings) == 0x3094, "settings record size");
#undef IMAGEFX_AT

/* Turn the three planes of `input` into four planes of head drive values in
 * `output`, as the record `settings` says (buffer sizes: see above). The
 * random overcoat texture restarts on every call, so equal arguments give
 * equal output. Returns 0; -1 (and nothing written) when settings is NULL, or
 * input is NULL while rows * width > 0, or output is NULL while
 * rows * headWidth > 0. */
IMAGEFX_API int IMAGEFX_CALL ImageProcessing(const unsigned char *input, short *output,
                                             const ImageFxSettings *settings);

/* Mean level of each of three consecutive planes of width x height bytes
 * (3 * width * height bytes in `image`): mean[k] = sum of plane k / (width *
 * height), truncated. With width * height 0 the image is not read and mean
 * becomes 0, 0, 0. Returns 0; -1 (nothing written) when mean is NULL, or image
 * is NULL while width * height > 0. */
IMAGEFX_API int IMAGEFX_CALL ImageAvrCalc(const unsigned char *image, unsigned short width,
                                          unsigned short height, unsigned char mean[3]);

#ifdef __cplusplus
}
#endif

#endif /* IMAGEFX_H */
