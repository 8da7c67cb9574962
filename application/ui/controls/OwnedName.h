// A name a control owns: a heap copy of the text it was given, or none. Setting frees the old copy
// first; a null or empty text, or a copy that cannot be made, leaves no name.
#pragma once

class COwnedName {
public:
    COwnedName() = default;
    COwnedName(const COwnedName&) = delete;
    COwnedName& operator=(const COwnedName&) = delete;
    ~COwnedName() { Free(); }

    void Set(const char* text);
    // Also stores an empty text as a name of its own.
    void SetKeepingEmpty(const char* text);
    void Free();
    // Null when there is no name.
    const char* Get() const { return m_text; }
    bool IsSet() const { return m_text != nullptr; }
    // Exact, case-sensitive; false without a name.
    bool Equals(const char* text) const;

private:
    char* m_text = nullptr;
};
