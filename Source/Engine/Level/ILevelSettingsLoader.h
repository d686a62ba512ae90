#pragma once
// The loader of one layout file format, chosen by the file's extension. Load adds the
// file's records to the layout it points at; Save writes the layout.

class CLevelSettings;

class ILevelSettingsLoader {
public:
    ILevelSettingsLoader() : m_pLevelSettings(nullptr) {}
    virtual ~ILevelSettingsLoader();
    virtual void Load(const char* fileName) = 0;
    virtual void Save(const char* fileName) = 0;

    void SetLevelSettings(CLevelSettings* levelSettings) { m_pLevelSettings = levelSettings; }
    CLevelSettings* GetLevelSettings() const { return m_pLevelSettings; }

    // A new loader (made through the memory manager; the caller deletes it through
    // the memory manager) for the text after the last "." of the name: "xml" in any
    // case. Null for any other extension and for a name without a ".".
    static ILevelSettingsLoader* GetLevelSettingsLoader(const char* fileName);

protected:
    CLevelSettings* m_pLevelSettings;

private:
    ILevelSettingsLoader(const ILevelSettingsLoader&) = delete;
    ILevelSettingsLoader& operator=(const ILevelSettingsLoader&) = delete;
};
