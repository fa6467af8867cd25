// The caller's own profile.
#include "Api.h"
#include "Text.h"

namespace backend {

Response GetProfile(Services& s, Call& call) {
  call.RequireSelf(call.pathIds.at(0));
  return Ok(UserJson(s.db, call.userId, call.token, false));
}

Response UpdateProfile(Services& s, Call& call) {
  call.RequireSelf(call.pathIds.at(0));
  std::string reason;
  // Checked before the transaction opens, so a refused name starts no write.
  auto name = NormalizeName(call.Field("name"), reason);
  if (!name) return Refuse(reason);
  WriteTransaction tx(s.db);
  Statement(s.db, "UPDATE users SET name = ?1 WHERE id = ?2")
      .Bind(1, *name)
      .Bind(2, call.userId)
      .Run();
  // Read after the update through the same database handle, so the answer carries the new name;
  // the commit follows only once this has succeeded.
  Json user = UserJson(s.db, call.userId, call.token, false);
  tx.Commit();
  return Ok(std::move(user), "Profile updated successfully");
}

}  // namespace backend
