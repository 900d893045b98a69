"""The base library's Python bindings; the compiled submodule cpp holds them."""
