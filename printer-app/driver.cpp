#include "printer-app/driver.h"

#include <cstring>

#include "printer-app/app_context.h"
#include "printer-app/attached_printers.h"
#include "printer-app/job_pages.h"
#include "printer-app/library_thread.h"
#include "printer-app/no_throw.h"
#include "printer-app/printer_page.h"
#include "printer-app/printer_status.h"
#include "printer-app/vendor_options.h"
#include "zelusb.h"

namespace zelprintd {

namespace {

// The models the library supports, by the name the printer reports.
const char* const kModels[] = {"ZEL-M5"};

struct DriverEntry {
    std::string name, description, deviceId;
};

std::vector<DriverEntry>& driverEntries() {
    static std::vector<DriverEntry> entries = [] {
        std::vector<DriverEntry> e;
        for (const char* model : kModels)
            e.push_back({driverName(model), makeAndModel(model),
                         std::string("MFG:") + kMake + ";MDL:" + model + ";"});
        return e;
    }();
    return entries;
}

// The media of the model when its printer cannot be asked (not attached when
// the server starts): the list the printers report from the factory.
std::vector<zelprint::Medium> factoryMedia() {
    return {{'A', 1844, 1240, 0}, {'B', 1844, 2492, 0}, {'0', 1844, 1236, 2},
            {'1', 1844, 1536, 2}, {'2', 1844, 1836, 2}, {0x40, 1844, 1236, 3}};
}

std::vector<zelprint::Medium> reportedMedia(const std::string& serial) {
    LibraryThread library;
    std::vector<zelprint::Medium> media;
    const bool read = library.get<bool>([&] { return selectAgain(serial) == ZELUSB_OK && selectedMedia(media); });
    return read ? media : factoryMedia();
}

void deleteExtension(pappl_printer_t* printer, pappl_pr_driver_data_t* data) {
    removePrinterPage(printer);
    delete static_cast<DriverExtension*>(data->extension);
    data->extension = nullptr;
}

void identify(pappl_printer_t* printer, pappl_identify_actions_t, const char*) {
    pappl_device_t* device = papplPrinterOpenDevice(printer);
    if (!device) return;
    blinkLed(device);
    papplPrinterCloseDevice(printer);
}

bool refuseRawFile(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
    papplJobSetMessage(job, "This printer takes JPEG, PNG, PWG raster and Apple raster documents.");
    return false;
}

void setMediaCol(pappl_media_col_t& col, const IppMedium& m, const char* source) {
    std::memset(&col, 0, sizeof col);
    std::snprintf(col.size_name, sizeof col.size_name, "%s", m.name.c_str());
    col.size_width = m.width;
    col.size_length = m.length;
    std::snprintf(col.source, sizeof col.source, "%s", source);
    std::snprintf(col.type, sizeof col.type, "photographic-glossy");
}

} // namespace

pappl_pr_driver_t* drivers(int& count) {
    static std::vector<pappl_pr_driver_t> table = [] {
        std::vector<pappl_pr_driver_t> t;
        for (const DriverEntry& e : driverEntries())
            t.push_back({e.name.c_str(), e.description.c_str(), e.deviceId.c_str(), nullptr});
        return t;
    }();
    count = static_cast<int>(table.size());
    return table.data();
}

const char* autoAddDriver(const char*, const char* uri, const char* deviceId, void*) {
    if (serialFromUri(uri ? uri : "").empty() || !deviceId) return nullptr;
    for (const DriverEntry& e : driverEntries()) {
        const std::string model = e.deviceId.substr(e.deviceId.find("MDL:"));
        if (std::strstr(deviceId, model.c_str())) return e.name.c_str();
    }
    return nullptr;
}

const DriverExtension& extensionOf(pappl_printer_t* printer) {
    pappl_pr_driver_data_t data;
    papplPrinterGetDriverData(printer, &data);
    return *static_cast<const DriverExtension*>(data.extension);
}

bool fillDriverData(pappl_system_t* system, const char* driverName, const char* uri, const char* deviceId,
                    pappl_pr_driver_data_t* data, ipp_t** attrs, void* context) {
    // Printers added with the driver "auto" keep that name in the state.
    if (driverName && std::strcmp(driverName, "auto") == 0) driverName = autoAddDriver(nullptr, uri, deviceId, nullptr);
    const DriverEntry* entry = nullptr;
    for (const DriverEntry& e : driverEntries())
        if (driverName && e.name == driverName) entry = &e;
    if (!entry) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "No driver named \"%s\".", driverName ? driverName : "");
        return false;
    }
    auto extension = new DriverExtension;
    extension->media = ippMedia(reportedMedia(serialFromUri(uri ? uri : "")));
    extension->printerProfile = static_cast<AppContext*>(context)->settings.printerProfile;
    data->extension = extension;
    data->delete_cb = deleteExtension;
    data->identify_cb = noThrow<identify>;
    data->printfile_cb = refuseRawFile;
    data->rstartjob_cb = noThrow<startRasterJob>;
    data->rstartpage_cb = noThrow<startRasterPage>;
    data->rwriteline_cb = noThrow<writeRasterLine>;
    data->rendpage_cb = noThrow<endRasterPage>;
    data->rendjob_cb = noThrow<endRasterJob>;
    data->status_cb = noThrow<updatePrinterStatus>;
    data->format = kSheetFormat;

    std::snprintf(data->make_and_model, sizeof data->make_and_model, "%s", entry->description.c_str());
    data->ppm = 6;  // about ten seconds per print
    data->ppm_color = 6;
    data->kind = PAPPL_KIND_PHOTO;
    data->has_supplies = true;
    // Colour only. PAPPL 1.3 still puts grey ("W8") into urf-supported
    // whatever the driver takes, and cannot be told otherwise (a second
    // urf-supported from the driver's attributes is added beside its own).
    // So a client may ask for monochrome: PAPPL takes the job with the mode
    // ignored (successful-ok-ignored-or-substituted-attributes), photos print
    // in colour, and a grey raster page prints as the grey it is.
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_COLOR;
    data->color_default = PAPPL_COLOR_MODE_COLOR;
    data->content_default = PAPPL_CONTENT_PHOTO;
    data->quality_default = IPP_QUALITY_HIGH;
    data->scaling_default = PAPPL_SCALING_AUTO;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->duplex = PAPPL_DUPLEX_NONE;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->orient_default = IPP_ORIENT_PORTRAIT;
    data->identify_supported = PAPPL_IDENTIFY_ACTIONS_FLASH;
    data->identify_default = PAPPL_IDENTIFY_ACTIONS_FLASH;
    data->num_resolution = 1;
    data->x_resolution[0] = data->y_resolution[0] = kResolution;
    data->x_default = data->y_default = kResolution;
    data->borderless = true;
    data->left_right = data->bottom_top = 0;

    // Every medium the printer can cut from its loaded roll is ready: one
    // source per medium, so that media-ready lists each of them.
    static const char* const kSources[] = {"roll-1", "roll-2", "roll-3", "roll-4", "roll-5",
                                           "roll-6", "roll-7", "roll-8", "roll-9", "roll-10"};
    const auto& media = extension->media;
    data->num_media = 0;
    for (const IppMedium& m : media)
        if (data->num_media < PAPPL_MAX_MEDIA) data->media[data->num_media++] = m.name.c_str();
    data->num_source = 0;
    for (std::size_t i = 0; i < media.size() && i < std::size(kSources); ++i) {
        data->source[data->num_source] = kSources[i];
        setMediaCol(data->media_ready[data->num_source], media[i], kSources[i]);
        ++data->num_source;
    }
    if (!media.empty()) data->media_default = data->media_ready[0];
    data->num_type = 1;
    data->type[0] = "photographic-glossy";

    addVendorOptions(*data, attrs, !extension->printerProfile.empty());
    return true;
}

} // namespace zelprintd
