/*
 * Instantiates the timeline template for the eight plain key types that the header declares
 * extern, so other sources link to these bodies; both lists have to match.
 */
#include "application/animation/engine/z3dCTimelineT.h"

template class z3dCTimelineT<z3dCKeyframeT<float>, float>;
template class z3dCTimelineT<z3dCKeyframeT<double>, double>;
template class z3dCTimelineT<z3dCKeyframeT<z3dC3VctR>, z3dC3VctR>;
template class z3dCTimelineT<z3dCKeyframeT<z3dC3VctL>, z3dC3VctL>;
template class z3dCTimelineT<z3dCKeyframeT<uint32_t>, uint32_t>;
template class z3dCTimelineT<z3dCKeyframeT<int32_t>, int32_t>;
template class z3dCTimelineT<z3dCKeyframeT<z3dCQuatL>, z3dCQuatL>;
template class z3dCTimelineT<z3dCKeyframeT<C3dLocation>, C3dLocation>;
