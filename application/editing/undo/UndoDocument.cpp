/*
 * Looks the current document up anew on each call.
 */
#include "application/editing/undo/UndoDocument.h"

#include "application/scene/elements/CurrentDocument.h"

CUndoDocument* CUndoDocument::Current()
{
    return C3dCurrentDocument::Document();
}
