// A small IPP client for the tests (libcups): submits documents and follows
// jobs as any IPP Everywhere client would.
#pragma once

#include <string>
#include <vector>

#include <cups/cups.h>

namespace zel::test {

struct Submitted {
    ipp_status_t status = IPP_STATUS_OK;
    int jobId = 0;
    std::string message;
};

// Print-Job of a file; `attributes` are "name=value" job attributes
// (integers for copies and zel-gamma, keywords otherwise).
Submitted printFile(const std::string& printerUri, const std::string& file, const std::string& format,
                    const std::vector<std::string>& attributes = {});

struct JobState {
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    std::string reasons;  // job-state-reasons, comma separated
};
JobState jobState(const std::string& printerUri, int jobId);
// Waits until the job is completed, aborted or cancelled (or the limit passes).
JobState waitForJobEnd(const std::string& printerUri, int jobId, int limitMs = 60000);
// Waits until the job's state reasons contain `reason`; false at the limit.
bool waitForJobReason(const std::string& printerUri, int jobId, const std::string& reason, int limitMs = 30000);

// printer-state-reasons, comma separated (asks again until they contain
// `wanted` or the limit passes, when wanted is given).
std::string printerReasons(const std::string& printerUri, const std::string& wanted = "", int limitMs = 20000);

// The printer's attributes of these names, each as "name=value,value".
std::vector<std::string> printerAttributes(const std::string& printerUri, const std::vector<std::string>& names);

} // namespace zel::test
