// Renderer types that headers hold and pass by pointer only.
#pragma once

class C3dRay;
class C3dRaytraceParm;
class C3dRenderParm;
class C3dSky;
class CRenderStats;
class CRenderWorker;
class CShadowCacheTree;
