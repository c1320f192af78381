#include "options.h"

const Option* FindOption(std::string_view name) {
    for (const Option* option : kOptions) {
        if (name == option->name)
            return option;
    }
    return nullptr;
}
