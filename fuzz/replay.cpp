// A plain driver for the fuzz targets, without libFuzzer: it runs the
// target once on every file of the folders it is given (the seed corpora
// of fuzz/corpus/), so that the targets build with any compiler and their
// checks run in the test suite. A failed check aborts, naming itself.
//
//   replay_NAME FOLDER...
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv) {
    long inputs = 0;
    for (int i = 1; i < argc; i++) {
        DIR *dir = opendir(argv[i]);
        if (dir == nullptr) {
            std::perror(argv[i]);
            return 2;
        }
        std::vector<std::string> files;
        for (const dirent *entry; (entry = readdir(dir)) != nullptr;)
            if (entry->d_name[0] != '.')
                files.push_back(std::string(argv[i]) + "/" + entry->d_name);
        closedir(dir);
        for (const std::string &file : files) {
            std::FILE *f = std::fopen(file.c_str(), "rb");
            if (f == nullptr) {
                std::perror(file.c_str());
                return 2;
            }
            std::vector<std::uint8_t> bytes;
            std::uint8_t buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                bytes.insert(bytes.end(), buf, buf + n);
            std::fclose(f);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            inputs++;
        }
    }
    std::printf("%ld inputs replayed\n", inputs);
    return inputs > 0 ? 0 : 1;
}
