// State and steps of download mode.
#pragma once

namespace zel {

class CommandWriter;
class ResponseReader;

class DownloadState {
public:
    DownloadState(CommandWriter& writer, ResponseReader& reader) : writer_(writer), reader_(reader) {}

private:
    [[maybe_unused]] CommandWriter& writer_;
    [[maybe_unused]] ResponseReader& reader_;
};

} // namespace zel
