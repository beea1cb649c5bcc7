/*
 * Talks IPP to a printer URI through the CUPS library for the printer app tests. Each call opens
 * its own HTTP connection with connectTo, sends one request to the URI's resource path, reads the
 * response and closes the connection, so no state is kept between calls. printFile submits a
 * Print-Job and jobState reads one job's state and reasons. waitForJobEnd, waitForJobReason and
 * printerReasons repeat such queries through pollUntil every 100 ms until a condition holds or the
 * limit passes.
 */
#include "ipp_client.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace zel::test {

namespace {

// Splits the URI into host and port, then connects unencrypted and blocking with a 30 s timeout;
// the scheme, user and resource parts are not used here.
http_t* connectTo(const std::string& uri) {
    char scheme[32], user[64], host[256], resource[256];
    int port = 0;
    httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                    &port, resource, sizeof resource);
    return httpConnect2(host, port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
}

std::string resourceOf(const std::string& uri) {
    const auto slash = uri.find('/', uri.find("//") + 2);
    return slash == std::string::npos ? "/" : uri.substr(slash);
}

// All values of the attribute, formatted by CUPS as one comma-separated string and cut to fit 4096
// bytes.
std::string valuesOf(ipp_attribute_t* attr) {
    char text[4096];
    ippAttributeString(attr, text, sizeof text);
    return text;
}

// The caller hands this request to cupsDoRequest, which frees it.
ipp_t* jobRequest(const std::string& printerUri, int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "test");
    return request;
}

// done is checked before the deadline, so a limit of 0 still makes one check; the wait can overrun
// by one 100 ms sleep plus the time done takes.
template <typename Done>
bool pollUntil(int limitMs, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

Submitted printFile(const std::string& printerUri, const std::string& file, const std::string& format,
                    const std::vector<std::string>& attributes) {
    Submitted result;
    http_t* http = connectTo(printerUri);
    // An unreachable printer is reported as service-unavailable with no job id.
    if (!http) {
        result.status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return result;
    }
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "test");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format.c_str());
    for (const std::string& a : attributes) {
        // Each attribute is "name=value". Without '=', find gives npos, so name is the whole text,
        // and npos + 1 wraps to 0, so value is the whole text too.
        const std::string name = a.substr(0, a.find('='));
        const std::string value = a.substr(a.find('=') + 1);
        // These names are sent as integers; std::stoi throws if their value is not a number.
        if (name == "copies" || name == "zel-gamma" || name == "number-up")
            ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, name.c_str(), std::stoi(value));
        else if (name == "media")
            ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, name.c_str(), nullptr, value.c_str());
        else
            ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, name.c_str(), nullptr, value.c_str());
    }
    ipp_t* response = cupsDoFileRequest(http, request, resourceOf(printerUri).c_str(), file.c_str());
    // The status and message come from the last request on this thread, not from the response
    // body.
    result.status = cupsLastError();
    result.message = cupsLastErrorString();
    if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) result.jobId = ippGetInteger(id, 0);
    ippDelete(response);
    httpClose(http);
    return result;
}

JobState jobState(const std::string& printerUri, int jobId) {
    JobState state;
    http_t* http = connectTo(printerUri);
    // An unreachable printer gives a default-constructed JobState.
    if (!http) return state;
    ipp_t* response = cupsDoRequest(http, jobRequest(printerUri, jobId), resourceOf(printerUri).c_str());
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        state.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) state.reasons = valuesOf(a);
    ippDelete(response);
    httpClose(http);
    return state;
}

JobState waitForJobEnd(const std::string& printerUri, int jobId, int limitMs) {
    JobState state;
    pollUntil(limitMs, [&] {
        state = jobState(printerUri, jobId);
        // Canceled, aborted and completed are the three highest job-state values, so this covers
        // every end state.
        return state.state >= IPP_JSTATE_CANCELED;
    });
    // Returns the last state read, also when the limit passed first.
    return state;
}

bool waitForJobReason(const std::string& printerUri, int jobId, const std::string& reason, int limitMs) {
    // The reason is matched as a substring of the comma-separated reasons text.
    return pollUntil(limitMs, [&] { return jobState(printerUri, jobId).reasons.find(reason) != std::string::npos; });
}

std::vector<std::string> printerAttributes(const std::string& printerUri, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    http_t* http = connectTo(printerUri);
    if (!http) return out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
    std::vector<const char*> wanted;
    for (const std::string& n : names) wanted.push_back(n.c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()),
                  nullptr, wanted.data());
    ipp_t* response = cupsDoRequest(http, request, resourceOf(printerUri).c_str());
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response))
        if (ippGetGroupTag(a) == IPP_TAG_PRINTER && ippGetName(a)) out.push_back(std::string(ippGetName(a)) + "=" + valuesOf(a));
    ippDelete(response);
    httpClose(http);
    return out;
}

std::string printerReasons(const std::string& printerUri, const std::string& wanted, int limitMs) {
    std::string reasons;
    // An empty wanted is found in any string, so it always takes a single query, and the limit is
    // 0 as well.
    pollUntil(wanted.empty() ? 0 : limitMs, [&] {
        const auto attrs = printerAttributes(printerUri, {"printer-state-reasons"});
        // Drops the "printer-state-reasons=" prefix, leaving only the values.
        reasons = attrs.empty() ? "" : attrs.front().substr(attrs.front().find('=') + 1);
        return reasons.find(wanted) != std::string::npos;
    });
    return reasons;
}

} // namespace zel::test
