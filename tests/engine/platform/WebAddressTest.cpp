#include "engine/platform/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::WebAddress;

// What a log line shows of an address: never the user's name, password,
// query or fragment.
TEST(WebAddress, ForLogKeepsWhereTheFileIsAndDropsWhatMayBeSecret)
{
    struct Row {
        const char* address;
        const char* shown;
    };
    for (const Row& row : {
             Row{"https://127.0.0.1:8443/files/castle.shelfmod", "https://127.0.0.1:8443/files/castle.shelfmod"},
             Row{"https://user:secret@mods.example:8443/files/a.shelfmod?token=abc#part",
                 "https://mods.example:8443/files/a.shelfmod"},
             Row{"http://user@host/", "http://host/"},
             Row{"file:///pkg/mods/castle.shelfmod", "file:///pkg/mods/castle.shelfmod"},
             Row{"not an address at all", "(not an address)"},
             Row{"", "(not an address)"},
         }) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(WebAddress::ForLog(row.address), row.shown);
    }
}

}  // namespace
