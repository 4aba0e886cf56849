// Test helper started as a viewer: writes the arguments it received, each followed by a NUL
// byte, to the file named by QEVXML_ARGUMENT_RECORD. It writes a neighbour and renames it, so a
// reader never sees a partial record.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("QEVXML_ARGUMENT_RECORD");
    if (record == nullptr) {
        return 2;
    }
    const std::string partial = std::string(record) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\0';
        }
    }
    return std::rename(partial.c_str(), record) == 0 ? 0 : 1;
}
