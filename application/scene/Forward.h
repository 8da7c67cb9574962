// Scene-model types that other folders hold and pass by pointer only.
#pragma once

class C3dAnimBase;
class C3dBase;
class C3dBaseSys;
class C3dObject;
class C3dObjectSpoolTable;
class C3dLightSpoolTable;
