// The program's persistency environment: the resource file of creator "Tel6" and type "Tprf" that
// keeps the persistent atoms (the preferences block among them), opened read-write for one access
// and closed again.
#pragma once

#include <cstdint>

class CApplCore;
class CFileSp;
class CResourceEnv;

// The file of the prefs file name in the per-user persistence folder of appl.
[[nodiscard]] int32_t ResolvePersEnv(CApplCore& appl, const char* prefsFile, CFileSp& spec);
// 0 with the opened environment (the caller's to delete); 9 when it cannot be made; otherwise the
// environment's error and env null. A file that is not a resource file is left as it is.
[[nodiscard]] int32_t OpenPersEnv(const CFileSp& spec, CResourceEnv*& env);
