/*
 * Draws a node by loading its placement with the top of stack 2, choosing texturing, and then
 * either calling the geometry's build callback or drawing its primitives one by one. AfterDraw
 * turns texturing off again for a node that has a texture.
 */
#include "platform/sable/OptNode.h"

#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptTexture.h"

#include <GL/gl.h>

int32_t COptNode::Draw(CContextBase* context)
{
    if (!context || !enabled || !m_geometry)
        return 0;
    context->SelectStack(2);
    const CMatrix placement = matrix1 * matrix2;
    context->LoadModel(placement * context->StackTop());
    // Bind comes last in the test, so no GL name is made or texels uploaded while the context's
    // texture switch is off.
    if (m_texture && context->TextureSwitch() && m_texture->Bind()) {
        context->TextureStack().Use(m_texture);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // A geometry with a build callback is drawn by its owner, in the node's placement.
    if (GeoBuildCallback callback = m_geometry->BuildCallback()) {
        // The callback gets the placement alone as the world matrix; the model matrix loaded above
        // also includes the stack.
        context->SetWorldMatrix(placement);
        return callback(m_geometry->UserDatum(), context, m_geometry);
    }
    const CVertexArray& vertices = *m_geometry->Vertices();
    for (const COptGeometry::Primitive& primitive : m_geometry->Primitives())
        context->DrawArray(
            vertices, primitive.type, primitive.indices.data(), int32_t(primitive.indices.size()));
    return 0;
}

void COptNode::AfterDraw(CContextBase* context)
{
    if (context && m_texture)
        glDisable(GL_TEXTURE_2D);
}
