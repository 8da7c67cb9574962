// Shared set-up of the tree tests: the application's spool environment, a document tree-data table
// made current, the tree save flags cleared, and shape parameters that grow a small tree quickly.
#pragma once

#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "tests/application/scene/SceneTestObject.h"

#include <gtest/gtest.h>

class TreeTest : public testing::Test {
protected:
    TreeTest()
    {
        C3dCurrentDocument::SetTreeDataTable(&m_table);
        TreeSaveMode = 0;
        TreeDataPending = 0;
    }
    ~TreeTest() override
    {
        C3dCurrentDocument::SetTreeDataTable(nullptr);
        TreeSaveMode = 0;
        TreeDataPending = 0;
    }

    // A trunk of four nodes with one child each, three levels deep.
    static C3dTreeParms SmallParms(int32_t formation = 5, int32_t leaves = 4)
    {
        C3dTreeParms p;
        p.m_MaxLevels = 25;
        p.m_MaxBranchesPerSegment = 1;
        p.m_MinBranchesPerSegment = 1;
        p.m_MinSegments = 4;
        p.m_MaxSegments = 4;
        p.m_LeavesPerTwig = leaves;
        p.m_MinBranchAngle = 0.92;
        p.m_MaxBranchAngle = 1.6;
        p.m_BranchStartWidth = 0.04;
        p.m_BranchEndWidth = 0.002;
        p.m_MinBranchingWidth = 0.7;
        p.m_MaxBranchingWidth = 0.9;
        p.m_Randomness = 0.7;
        p.m_SegmentDistribution = 1.0;
        p.m_LeafSize = 0.04;
        p.m_LeafFormation = formation;
        p.m_Gravity = 0.5;
        p.m_BranchV1 = {0, 0.2, 0};
        p.m_BranchV2 = {0.65, 0.1, 0};
        p.m_BranchV3 = {0.65, 1.0, 0};
        p.m_BranchV4 = {0, 1.0, 0};
        p.m_Seed = 1234;
        return p;
    }

    CSceneSpoolScope m_spool;
    C3dTreeDataTable m_table;
};
