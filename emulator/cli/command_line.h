// Options of a zelsim command, declared as a table: each option has a name,
// the name of its value (empty for a flag), a help line and how it sets the
// command's options. Adding an option is adding a row.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelsim::cli {

// A mistake in the command line: reported with the usage, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename Options>
struct OptionSpec {
    std::string name;       // "--printers"
    std::string valueName;  // "N"; empty for a flag
    std::string help;
    std::function<void(Options&, const std::string&)> apply;  // may throw UsageError
};

// Parses `args` into `options` ("--name value" or "--name=value"); returns
// the positional arguments. With stopAtPositional, everything from the first
// positional argument on is positional (the words of a control command).
template <typename Options>
std::vector<std::string> parseOptions(const std::vector<OptionSpec<Options>>& table,
                                      const std::vector<std::string>& args, Options& options,
                                      bool stopAtPositional) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg == "--" || (stopAtPositional && !positional.empty())) {
            if (arg == "--" && positional.empty()) {
                positional.insert(positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
                break;
            }
            positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec<Options>* option = nullptr;
        for (const auto& s : table)
            if (s.name == name) option = &s;
        if (!option) throw UsageError("unknown option " + name);
        std::string value;
        if (option->valueName.empty()) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            throw UsageError(name + " needs a value (" + option->valueName + ")");
        }
        option->apply(options, value);
    }
    return positional;
}

// One line per option: "  --name VALUE  help".
template <typename Options>
std::string describeOptions(const std::vector<OptionSpec<Options>>& table) {
    std::string text;
    for (const auto& s : table) {
        std::string head = "  " + s.name + (s.valueName.empty() ? "" : " " + s.valueName);
        if (head.size() < 24) head.resize(24, ' ');
        else head += "  ";
        text += head + s.help + "\n";
    }
    return text;
}

// A whole decimal number in [min, max], or UsageError naming the option.
int parseNumber(const std::string& option, const std::string& text, int min, int max);

} // namespace zelsim::cli
