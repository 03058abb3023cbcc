// The mesh list: nodes by path, loading, lookup by path prefix.
// Kept for scenery lists; nothing in the game creates one yet.
#include "engine/model/M3DXMeshManager.h"

#include "engine/device/M3DDevice2.h"
#include "engine/model/IntrusiveList.h"
#include "engine/model/M3DXMesh.h"

#include <cstdio>
#include <cstring>

CM3DXMeshManager::~CM3DXMeshManager() {
    while (m_pHead) {
        Node* next = m_pHead->next;
        delete m_pHead->mesh;
        delete m_pHead;
        m_pHead = next;
    }
}

void CM3DXMeshManager::AddMeshToManager(const char* path) {
    auto* node = new Node{};
    // Longer paths are cut to the node's buffer; the node starts zeroed, so the text stays terminated.
    const char* source = path ? path : "";
    std::memcpy(node->path, source, strnlen(source, sizeof node->path - 1));
    M3DXList::Append(m_pHead, &Node::next, node);
}

void CM3DXMeshManager::AddMeshToManager(const char* directory, const char* name) {
    char path[512];
    std::snprintf(path, sizeof path, "%s%s", directory ? directory : "", name ? name : "");
    AddMeshToManager(path);
}

// A node is tried once: a refused file is not read again at every step.
bool CM3DXMeshManager::LoadNode(Node* node, CM3DDevice2* device, CM3DTextureManager* textures) {
    node->tried = true;
    auto* mesh = new CM3DXMesh;
    if (mesh->Load(node->path, device, textures, false) != kM3DOk) {
        delete mesh;
        return false;
    }
    node->mesh = mesh;
    return true;
}

void CM3DXMeshManager::LoadMeshManager(CM3DDevice2* device, CM3DTextureManager* textures) {
    for (Node* n = m_pHead; n; n = n->next)
        if (!n->mesh && !n->tried)
            LoadNode(n, device, textures);
}

int CM3DXMeshManager::LoadMeshManagerStep(CM3DDevice2* device, CM3DTextureManager* textures) {
    for (Node* n = m_pHead; n; n = n->next)
        if (!n->mesh && !n->tried) {
            LoadNode(n, device, textures);
            return 1;
        }
    return 0;
}

CM3DXMesh* CM3DXMeshManager::GetMeshFromName(const char* name) const {
    if (!name || !*name)
        return nullptr;
    const size_t len = std::strlen(name);
    for (Node* n = m_pHead; n; n = n->next)
        if (n->mesh && std::strncmp(n->path, name, len) == 0)
            return n->mesh;
    return nullptr;
}

int CM3DXMeshManager::GetMeshCount() const { return M3DXList::Count(m_pHead, &Node::next); }

CM3DXMesh* CM3DXMeshManager::GetMeshFromIndex(int i) const {
    const Node* n = M3DXList::At(m_pHead, &Node::next, i);
    return n ? n->mesh : nullptr;
}
