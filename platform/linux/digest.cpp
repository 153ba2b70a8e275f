// SHA-256 through Nettle: small, known, and already on every Linux desktop.
#include "platform/digest.h"

#include <nettle/sha2.h>

namespace vulo::platform {

static_assert(SHA256_DIGEST_SIZE == std::tuple_size_v<Sha256Digest>);

Sha256Digest sha256(std::string_view bytes) {
    sha256_ctx context{};
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    Sha256Digest digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return digest;
}

} // namespace vulo::platform
