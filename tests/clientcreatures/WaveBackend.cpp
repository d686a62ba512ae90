// Before any device opens: OpenAL's wave back end, writing what would be heard into a
// file of this process's own, so the hurt sound of a hit really plays.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string Base()
{
    return "/tmp/murkhaven-clientcreatures-" + std::to_string(getpid());
}

void RemoveFiles()
{
    std::remove((Base() + ".conf").c_str());
    std::remove((Base() + ".wav").c_str());
}

bool UseWaveBackend()
{
    const std::string base = Base();
    std::atexit(&RemoveFiles);
    const std::string conf = base + ".conf";
    const std::string text = "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\n[wave]\nfile = " +
                             base + ".wav\n";
    if (FILE* file = std::fopen(conf.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return setenv("ALSOFT_CONF", conf.c_str(), 1) == 0 && setenv("ALSOFT_DRIVERS", "wave", 1) == 0;
}

const bool kWaveBackend = UseWaveBackend();

}  // namespace
