/*
 * Opens plug-ins by bare file name, looking beside the executable first and then beside the module
 * that contains the anchor address. The folder and path helpers return an empty string when they
 * fail, and LoadModule skips such a folder. The error text is one string for the whole process, so
 * the pointer from LastModuleError should be used before the next LoadModule.
 */
#include "DynamicLibrary.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace PYX {
namespace {

std::string g_LastError;

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "Fresco.dll" → "Fresco.so"; any other name is kept. Only a bare file name is
// accepted: a path could point outside the plug-in folder.
bool NativeName(const char* fileName, std::string& out)
{
    if (fileName == nullptr || *fileName == '\0' || std::strchr(fileName, '/') || std::strchr(fileName, '\\'))
        return false;
    out = fileName;
    const std::string::size_type dot = out.rfind('.');
    if (dot != std::string::npos && strcasecmp(out.c_str() + dot, ".dll") == 0)
        out.replace(dot, std::string::npos, ".so");
    return true;
}

}  // namespace

std::string ExecutableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte stays free for it.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    return FolderOf(buffer);
}

std::string FolderOfAddress(const void* anchor)
{
    Dl_info info;
    if (anchor == nullptr || dladdr(anchor, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    char resolved[PATH_MAX];
    // Gives the absolute path that PluginPath insists on, with symbolic links resolved.
    if (realpath(info.dli_fname, resolved) == nullptr)
        return std::string();
    return FolderOf(resolved);
}

std::string PluginPath(const char* fileName, const std::string& folder)
{
    std::string native;
    if (folder.empty() || folder[0] != '/' || !NativeName(fileName, native))
        return std::string();
    return folder + "/" + native;
}

tModule* LoadModule(const char* fileName, const void* anchor)
{
    g_LastError.clear();
    for (const std::string& folder : {ExecutableFolder(), FolderOfAddress(anchor)}) {
        const std::string path = PluginPath(fileName, folder);
        if (path.empty() || access(path.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL
        // keeps the plug-in's symbols out of libraries loaded later.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return static_cast<tModule*>(handle);
        const char* error = dlerror();
        // The search goes on after a failure, and a second failure replaces this text.
        g_LastError = error ? error : path;
    }
    if (g_LastError.empty())
        g_LastError = std::string("no plug-in file for ") + (fileName ? fileName : "(null)");
    return nullptr;
}

void* GetModuleSymbol(tModule* module, const char* symbol)
{
    if (module == nullptr || symbol == nullptr)
        return nullptr;
    // Clears any older error, so a dlerror after a null result speaks of this lookup.
    dlerror();
    return dlsym(module, symbol);
}

void FreeModule(tModule* module)
{
    if (module != nullptr)
        dlclose(module);
}

const char* LastModuleError()
{
    return g_LastError.c_str();
}

}  // namespace PYX
