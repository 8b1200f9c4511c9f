# Shared by scripts/run, scripts/test and scripts/setup-server: the Debian packages the project
# needs, installed when missing, and the build.
QUORIN_PACKAGES=(
    g++ cmake ninja-build pkg-config ccache lld
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev libgl-dev
    libsqlite3-dev libpq-dev libsodium-dev libjpeg-dev libpng-dev zlib1g-dev
    fonts-noto-cjk libbenchmark-dev
    postgresql postgresql-contrib poppler-utils python3
    qt6-translations-l10n python3-xlrd gnumeric libfaketime nftables
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${QUORIN_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

# configure DIR [cmake options...]
configure() {
    local dir=$1; shift
    local launcher=()
    if command -v ccache >/dev/null; then
        # Paths relative to the checkout, so that several checkouts share one cache.
        export CCACHE_BASEDIR="$QUORIN_ROOT" CCACHE_NOHASHDIR=true
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$QUORIN_ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

# build DIR [cmake options...]
build() {
    configure "$@"
    cmake --build "$1" -- -k 0
}
