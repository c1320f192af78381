/*
 * Turns a shown box's text into UTF-8 and checks it with GoogleTest for the quoted name, each
 * phrase and the closing sentence, returning the text for further checks.
 */
#include "box_checks.h"

#include "platform/text.h"

#include <gtest/gtest.h>

std::string ExpectOneNothingChangedBox(const Outcome& shown, const std::string& named,
                                       std::initializer_list<const char*> phrases) {
    EXPECT_TRUE(shown) << "no box was shown";
    // With no box there is nothing to search, so the returned text is empty.
    if (!shown)
        return {};
    const std::string text = Narrow(*shown);
    if (!named.empty()) {
        EXPECT_NE(text.find("\"" + named + "\""), std::string::npos)
            << "names " << named << ": " << text;
    }
    for (const char* phrase : phrases)
        EXPECT_NE(text.find(phrase), std::string::npos) << "says \"" << phrase << "\": " << text;
    EXPECT_NE(text.find("Nothing was changed."), std::string::npos) << text;
    return text;
}
