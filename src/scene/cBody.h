#pragma once
// The scene node: a module with a local and a world transform, attached
// models, directed connections to other bodies, and the operations for
// building, placing, updating, transforming, killing, cloning and orienting.
// Its children are the module's children: the scene graph is the module tree.

#include "base/cArray.h"
#include "core/cMatrix.h"
#include "core/cModule.h"

class cEntityLink;
class cModel;

class cBody : public cModule {
 public:
  enum ePropertyId { kPosition = 1, kDirection = 2, kMaterial0 = 3, kMaterialLast = 22, kFirstFreeId = 23 };
  enum eCommandId { kConnectTo = 0, kDisconnectFrom = 1, kFirstFreeCommand = 2 };

  cBody();
  ~cBody() override;

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;
  // The connection lines, then the module's save.
  cString Save(const cString& indent, bool withChildren) override;

  // Builds models and helper bodies once, after Spawn.
  virtual void BuildModel();
  virtual void SetPosition(const cVector& position);
  virtual void SetPosition(float x, float y, float z);
  virtual void Update(float t, float dt);
  virtual void Transform(const cMatrix& parent, bool force);
  virtual void Kill();
  // A new body of the object's own class with that name and no parent; the
  // base cannot and says so.
  virtual cBody* Spawn(const cString& name);
  virtual void SetDirection(const cVector& direction);

  // Models, owned.
  void AddModel(cModel* model);
  void RemoveModel(cModel* model);
  void DeleteModels();
  cModel* GetModel(int32_t i) const { return m_Models[i]; }
  int32_t GetModelCount() const { return m_Models.GetCount(); }

  // Deletes every child (each clearing its own first) and every model.
  void Clear();
  // The next shown child from the child cursor on; null when this body is not shown.
  cBody* NextVisibleChild(bool restart);
  cBody* GetChildBody(int32_t i) const { return static_cast<cBody*>(GetChild(i)); }

  void ConnectTo(cBody* other, bool both = false);
  void DisconnectFrom(cBody* other, bool both = false);
  void DisconnectAll();
  void DropBackLinks();
  int32_t GetConnectionCount() const { return m_Connections.GetCount(); }
  cBody* GetConnection(int32_t i) const;
  int32_t GetBackLinkCount() const { return m_BackLinks.GetCount(); }
  cBody* GetBackLink(int32_t i) const { return i >= 0 && i < m_BackLinks.GetCount() ? m_BackLinks[i] : nullptr; }

  cVector GetPosition() const { return m_Local.GetTranslation(); }
  cVector GetWorldPosition() const { return m_World.GetTranslation(); }
  cVector GetDirection() const { return {m_Local.m[4], m_Local.m[5], m_Local.m[6]}; }
  cVector GetWorldDirection() const { return {m_World.m[4], m_World.m[5], m_World.m[6]}; }
  cMatrix& GetLocalMatrix() { return m_Local; }
  const cMatrix& GetWorldMatrix() const { return m_World; }
  void SetLocalMatrix(const cMatrix& m) { m_Local = m; }
  void SetWorldMatrix(const cMatrix& m) { m_World = m; }

  bool IsDead() const { return m_Dead; }
  bool IsRemovalPending() const { return m_RemovalPending; }
  bool IsVisible() const { return m_Visible; }
  bool IsSuspended() const { return m_Suspended; }
  bool IsShown() const { return m_Visible && !m_Suspended; }
  void SetVisible(bool on) { m_Visible = on; }
  void SetSuspended(bool on) { m_Suspended = on; }
  bool IsAlwaysSolid() const { return m_AlwaysSolid; }
  void SetAlwaysSolid(bool on) { m_AlwaysSolid = on; }

  void RegisterCommands();
  void RegisterMaterialProperties();

  // Every reference to this body (cEntityRef) becomes null. The destructor
  // does it too; the world does it as it takes the body out.
  void DropReferences();
  bool IsReferenced() const { return m_Referrers != nullptr; }

 protected:
  // What a class's Spawn makes: a new body of the class under the name.
  template <typename tBody>
  static tBody* SpawnOf(const cString& name) {
    auto* body = TNEW tBody();
    body->SetName(name);
    return body;
  }

  cArray<cModel*> m_Models;
  cMatrix m_Local;
  cMatrix m_World;
  bool m_Visible = true;
  bool m_Dead = false;
  bool m_RemovalPending = false;
  bool m_Suspended = false;
  // Kept in name order but held by identity: filing a body here never
  // renames it, so its parent's child list stays in order.
  cArray<cBody*> m_Connections;
  cArray<cBody*> m_BackLinks;
  bool m_AlwaysSolid = false;

 private:
  friend class cEntityLink;
  cEntityLink* m_Referrers = nullptr;
};
