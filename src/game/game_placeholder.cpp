// placeholder until the first manager lands
