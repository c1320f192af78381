#include "options.h"

#include "switch_files.h"

void Choose(const Option& option, Reporter& reporter) {
    SwitchFiles(option.files, reporter);
}

const Option* FindOption(std::string_view name) {
    for (const Option* option : kOptions) {
        if (name == option->name)
            return option;
    }
    return nullptr;
}
